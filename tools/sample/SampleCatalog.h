/*
 * Builds a fixed list of sample products from a seed. Each product draws from its own
 * SampleRandom, keyed by the seed, "product" and its index, so product i comes out the same
 * however many products are asked for. The category cycles with the index and the colour is
 * random. The per-size costs rise from one base cost, and the selling price is derived from that
 * base cost. The list is filled once in the constructor and only read afterwards through
 * Products().
 */
#pragma once
// The seller's products: SKUs with their sizes, the unit cost of each size (what the price list
// holds) and the marketplace selling price. Amounts are whole paise.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SampleRandom.h"

struct SampleProduct {
    std::string Sku;
    std::string Name;
    std::vector<std::string> Sizes;
    std::vector<int64_t> UnitCostPaise;  // per size
    int64_t SellingPricePaise = 0;
};

class SampleCatalog {
public:
    SampleCatalog(uint64_t seed, int productCount) {
        struct Category {
            const char* Code;
            const char* Name;
            std::vector<std::string> Sizes;
        };
        const std::vector<Category> categories = {
            {"KURTI", "Women's Rayon Kurti", {"S", "M", "L", "XL", "XXL"}},
            {"TSHIRT", "Men's Cotton T-Shirt", {"S", "M", "L", "XL"}},
            {"SAREE", "Georgette Saree with Blouse Piece", {"Free Size"}},
            {"KIDSET", "Kids' Cotton Night Suit", {"2-3 Years", "3-4 Years", "4-5 Years", "5-6 Years"}},
            {"LEGGING", "Women's Ankle Length Leggings", {"Free Size", "XL", "XXL"}},
            {"DUPATTA", "Printed Chiffon Dupatta, 2.25 m", {"Free Size"}},
        };
        const char* const colours[] = {"RED", "BLU", "BLK", "GRN", "YLW", "PNK", "WHT", "MRN"};
        const char* const colourNames[] = {"Red", "Blue", "Black", "Green", "Yellow", "Pink", "White", "Maroon"};
        for (int i = 0; i < productCount; ++i) {
            SampleRandom random(seed, "product", static_cast<uint64_t>(i));
            // Categories cycle by index, so with six of them product 7 takes 7 % 6 = 1, the
            // T-shirt.
            const Category& category = categories[i % categories.size()];
            const size_t colour = random.Below(std::size(colours));
            SampleProduct product;
            char sku[64];
            // Numbers start at 0101 and follow the index, so product 0 in black is
            // "KURTI-BLK-0101"; the colour code keeps SKUs of different categories from ever
            // sharing a number.
            std::snprintf(sku, sizeof sku, "%s-%s-%04d", category.Code, colours[colour], 101 + i);
            product.Sku = sku;
            product.Name = std::string(category.Name) + ", " + colourNames[colour];
            // Products 5, 22, 39 and so on get the quoted length.
            if (i % 17 == 5) product.Name += " (36\" length)";  // a quote inside a quoted CSV field
            product.Sizes = category.Sizes;
            // Costs end in .00 or .50 mostly, like hand-kept price lists.
            const int64_t baseCost = random.Between(120, 700) * 100 + (random.PerMille(300) ? 50 : 0);
            // Each larger size costs 2000 paise more than the one before, so a base cost of 30050
            // on the five kurti sizes gives 30050, 32050, 34050, 36050 and 38050.
            for (size_t size = 0; size < product.Sizes.size(); ++size)
                product.UnitCostPaise.push_back(baseCost + static_cast<int64_t>(size) * 2000);
            // Marks the base cost up by 135 to 190 percent, cuts it to whole rupees, then takes
            // one paisa off so the price ends in .99. For example, 30050 at 150 gives 45075, then
            // 450 rupees, then 44999.
            product.SellingPricePaise = (baseCost * random.Between(135, 190) / 100 / 100) * 100 - 1;
            products_.push_back(std::move(product));
        }
    }

    // Orders keep pointers into this vector, so the catalog must outlive every order made from it.
    const std::vector<SampleProduct>& Products() const { return products_; }

private:
    std::vector<SampleProduct> products_;
};
