#pragma once
// One order line of the sample data and the payment events the marketplace reports for it, made
// from the run's seed and the order's number alone.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "SampleCatalog.h"
#include "SampleRandom.h"

// One row of an "Order Payments" sheet. Amounts in paise.
struct SamplePayment {
    int Day = 0;  // payment date, as days after the first order day
    std::string LiveOrderStatus;
    int64_t SettlementPaise = 0;
    int64_t ClaimsPaise = 0;
    std::optional<int64_t> RecoveryPaise;
    std::string RecoveryReason;
};

struct SampleOrder {
    int Day = 0;  // order date, as days after the first order day
    std::string SubOrderNo;
    const SampleProduct* Product = nullptr;
    size_t SizeIndex = 0;
    std::string Sku;  // as the orders export writes it
    int Quantity = 1;
    std::string Reason;  // "Reason for Credit Entry"
    std::vector<SamplePayment> Payments;

    // The latest a payment comes after its order.
    static constexpr int MaxPaymentDelay = 30;

    static SampleOrder Make(uint64_t seed, const SampleCatalog& catalog, int64_t index, int day, int lastDay) {
        SampleRandom random(seed, "order", static_cast<uint64_t>(index));
        SampleOrder order;
        order.Day = day;
        char number[32];
        std::snprintf(number, sizeof number, "%lld_%d",
                      100000000000000LL + index * 1000 + static_cast<long long>(random.Below(1000)),
                      1 + static_cast<int>(random.Below(3) == 0));
        order.SubOrderNo = number;
        // A few products sell far more than the rest.
        const auto& products = catalog.Products();
        const size_t popular = std::max<size_t>(3, products.size() / 8);
        order.Product = &products[random.PerMille(600) ? random.Below(popular) : random.Below(products.size())];
        order.SizeIndex = random.Below(order.Product->Sizes.size());
        order.Sku = order.Product->Sku;
        if (random.PerMille(5)) {
            for (char& c : order.Sku) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            order.Sku += ' ';  // the marketplace's exports are not always tidy
        }
        order.Quantity = random.PerMille(900) ? 1 : static_cast<int>(random.Between(2, 3));
        const int64_t salePaise = order.Product->SellingPricePaise * order.Quantity;
        // What the marketplace pays out of a sale after commission and shipping.
        const int64_t netPaise = salePaise * random.Between(76, 88) / 100;
        const int age = lastDay - day;

        auto pay = [&](int delay, const char* status, int64_t settlementPaise) -> SamplePayment& {
            SamplePayment payment;
            payment.Day = day + delay;
            payment.LiveOrderStatus = status;
            payment.SettlementPaise = settlementPaise;
            order.Payments.push_back(payment);
            return order.Payments.back();
        };

        const uint64_t roll = random.Below(1000);
        if (age < 4) {
            order.Reason = roll < 900 ? "Shipped" : "Cancelled";
        } else if (roll < 680) {
            order.Reason = "Delivered";
            const int delay = static_cast<int>(random.Between(7, 14));
            if (random.PerMille(12)) {
                // Not paid yet: a missing order in the report.
            } else if (random.PerMille(40)) {
                // An affiliate fee taken out of the payment.
                const int64_t feePaise = salePaise * random.Between(5, 12) / 100;
                SamplePayment& payment = pay(delay, "Delivered", netPaise - feePaise);
                payment.RecoveryPaise = -feePaise;
                payment.RecoveryReason = "Affiliate Fee";
            } else {
                pay(delay, "Delivered", netPaise);
                if (random.PerMille(10)) {
                    // The affiliate fee charged as a payment row of its own.
                    const int64_t feePaise = salePaise * random.Between(5, 12) / 100;
                    SamplePayment& fee = pay(delay + 3, "", -feePaise);
                    fee.RecoveryPaise = -feePaise;
                    fee.RecoveryReason = "Affiliate Fee";
                } else if (random.PerMille(15)) {
                    // A claim for a damaged parcel, reported without a status.
                    const int64_t claimPaise = salePaise * random.Between(20, 60) / 100;
                    pay(delay + static_cast<int>(random.Between(5, 12)), "", claimPaise).ClaimsPaise = claimPaise;
                }
            }
        } else if (roll < 720) {
            order.Reason = "Shipped";
            if (random.PerMille(500)) pay(static_cast<int>(random.Between(5, 9)), "Shipped", netPaise);
        } else if (roll < 810) {
            order.Reason = "Return";
            const int delay = static_cast<int>(random.Between(7, 12));
            pay(delay, "Delivered", netPaise);
            pay(delay + static_cast<int>(random.Between(4, 10)), "Return", -netPaise - random.Between(40, 90) * 100);
        } else if (roll < 890) {
            order.Reason = "RTO";
            pay(static_cast<int>(random.Between(10, 20)), "RTO",
                random.PerMille(500) ? 0 : -random.Between(20, 60) * 100);
        } else if (roll < 950) {
            order.Reason = "Cancelled";
            if (random.PerMille(300)) pay(static_cast<int>(random.Between(2, 6)), "Cancelled", 0);
        } else if (roll < 975) {
            order.Reason = "RTO_LOCKED";
            if (random.PerMille(500)) pay(static_cast<int>(random.Between(10, 20)), "RTO", 0);
        } else if (roll < 980) {
            order.Reason = "Lost";
            pay(static_cast<int>(random.Between(15, 25)), "Cancelled", salePaise * 6 / 10);
        } else {
            order.Reason = "Exchange";
            pay(static_cast<int>(random.Between(7, 14)), "Delivered", netPaise);
        }
        return order;
    }
};
