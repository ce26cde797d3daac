/*
 * Checks that AppendAttribute adds a name and a quoted value, escaping markup characters, quotes
 * and tab.
 */
#include "platform/xlsx/write/XmlWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlWriter, AppendsAnAttributeWithItsValueEscaped) {
    std::string xml = "<sheet";
    Xlsx::XmlWriter::AppendAttribute(xml, "name", "a<b>&\"c\"\t");
    EXPECT_EQ(xml, "<sheet name=\"a&lt;b&gt;&amp;&quot;c&quot;&#9;\"");
}

}  // namespace
