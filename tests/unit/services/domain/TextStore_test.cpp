/*
 * Exercises TextStore through its per-file FileTexts handles. Keep copies text into the store's
 * blocks, even text longer than a block. KeepRepeated hands back one shared copy per text within a
 * single FileTexts, but separate copies across handles. Several handles on different threads may
 * keep into one store at once.
 */
#include "services/domain/TextStore.h"

#include <gtest/gtest.h>

#include "services/RowBuilders.h"

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TextStore, KeptTextsAreCopiesThatStayIntactAcrossBlocks) {
    TextStore store;
    TextStore::FileTexts file(store);
    std::vector<std::pair<std::string, TextRef>> kept;
    std::string source;
    // Enough texts to fill several blocks, with one longer than a block among them.
    for (int i = 0; i < 20000; ++i) {
        // Text 7000 carries 200000 extra characters, more than one block holds.
        source = "sub-order-" + std::to_string(i) + (i == 7000 ? std::string(200000, 'x') : std::string());
        kept.emplace_back(source, file.Keep(source));
        // The source is overwritten after each Keep, so an intact ref cannot be pointing into it.
        source.assign(source.size(), '#');  // the store holds its own copy
    }
    // Keeping the empty string gives a present, empty text, not an absent one.
    const TextRef empty = file.Keep("");
    for (const auto& [text, ref] : kept) ASSERT_EQ(*ref, text);
    EXPECT_TRUE(empty.has_value() && empty.View().empty());
    // "sub-order-" alone is 10 characters, so the store holds at least 200000 plus 10 bytes for
    // each of the 20000 texts.
    EXPECT_GE(store.Bytes(), 200000u + 20000u * 10u);
}

TEST(TextStore, RepeatedTextsAreKeptOncePerFile) {
    TextStore store;
    TextStore::FileTexts first(store), second(store);
    const TextRef a = first.KeepRepeated(std::string("Delivered"));
    const TextRef b = first.KeepRepeated(std::string("Delivered"));
    const TextRef other = first.KeepRepeated(std::string("delivered"));
    EXPECT_EQ(a.View().data(), b.View().data());
    // The comparison is case-sensitive, so "delivered" is a different text from "Delivered".
    EXPECT_NE(other, a);
    // Another file has its own copy, equal in text.
    const TextRef c = second.KeepRepeated(std::string("Delivered"));
    EXPECT_EQ(c, a);
    EXPECT_NE(c.View().data(), a.View().data());
}

TEST(TextStore, FilesReadOnSeveralThreadsKeepTheirOwnTexts) {
    TextStore store;
    constexpr int Threads = 8, Texts = 20000;
    std::vector<std::vector<TextRef>> kept(Threads);
    {
        // The jthreads join when this block ends, so the checks below read only finished lists.
        std::vector<std::jthread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                TextStore::FileTexts file(store);
                // Odd i keeps a text unique to its thread, while even i repeats one of ten status
                // texts through KeepRepeated.
                for (int i = 0; i < Texts; ++i)
                    kept[t].push_back(i % 2 ? file.Keep(std::to_string(t) + ":" + std::to_string(i))
                                            : file.KeepRepeated("status " + std::to_string(i % 10)));
            });
    }
    for (int t = 0; t < Threads; ++t)
        for (int i = 0; i < Texts; ++i)
            ASSERT_EQ(*kept[t][i], i % 2 ? std::to_string(t) + ":" + std::to_string(i) : "status " + std::to_string(i % 10));
}

}  // namespace
