#include "platform/WindowsRegionSettings.h"

#include <gtest/gtest.h>

#include <map>

TEST(WindowsRegionSettingsTest, PicturesBecomeIcuPatterns) {
    struct Case {
        std::string Picture, Pattern;
    };
    const Case cases[] = {
        {"M/d/yyyy", "M/d/yyyy"},
        {"dd-MM-yyyy", "dd-MM-yyyy"},
        {"dd.MM.yy", "dd.MM.yy"},
        {"d/M/y", "d/M/yy"},             // the year's last digit: ICU has no such field
        {"yyyyy-MM-dd", "yyyy-MM-dd"},   // five letters: the whole year, as four do
        {"ddd, MMM d", "EEE, MMM d"},    // day and month names
        {"dddd d MMMM yyyy", "EEEE d MMMM yyyy"},
        {"gg yyyy/MM/dd", "G yyyy/MM/dd"},  // the era
        {"g y", "G yy"},
        {"h:mm:ss tt", "h:mm:ss a"},
        {"hh:mm t", "hh:mm a"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"HHH.mmm", "HH.mm"},
        // Quoted literals, a quote written twice inside them, letters that are no
        // picture elements (Windows writes them as they are), text ICU takes as it is. Each run of
        // literal text is one quoted section, so that no closing quote meets a written one.
        {"HH 'h' mm", "HH' h 'mm"},
        {"dd 'de' MMMM", "dd' de 'MMMM"},
        {"'abc''bar' d", "'abc''bar 'd"},
        {"H 'o''clock'", "H' o''clock'"},
        {"'de'x d", "'dex 'd"},
        {"yyyy'年'M'月'd'日'", "yyyy年M月d日"},
        {"dd/MM/yyyy 'г.'", "dd/MM/yyyy г."},
        {"dd.MM.yyyy KW", "dd.MM.yyyy' KW'"},
        {"D/Y/G S", "'D/Y/G S'"},
        {"'unclosed d", "'unclosed d'"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(IcuPatternOfWindowsPicture(c.Picture), c.Pattern) << c.Picture;
}

TEST(WindowsRegionSettingsTest, GroupingsBecomeGroupSizes) {
    struct Case {
        std::string Grouping;
        std::optional<std::vector<int>> Sizes;
    };
    const Case cases[] = {
        {"3;0", std::vector<int>{3}},
        {"3;2;0", std::vector<int>{3, 2}},
        {"3", std::vector<int>{3, 0}},
        {"3;2", std::vector<int>{3, 2, 0}},
        {"0", std::vector<int>{}},
        {"4;0", std::vector<int>{4}},
        {"", std::nullopt},
        {"3;", std::nullopt},
        {";3", std::nullopt},
        {"3;;0", std::nullopt},
        {"12;0", std::nullopt},
        {"3;0;2", std::nullopt},
        {"0;0", std::nullopt},
        {"a;0", std::nullopt},
        {"3,0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupSizesOfWindowsGrouping(c.Grouping), c.Sizes) << c.Grouping;
}

namespace {

// The user's and the locale's own values of each setting; a missing one cannot be read.
struct FakeSettings {
    std::map<RegionSetting, std::string> User, Locale;
    std::optional<std::string> operator()(RegionSetting setting, bool userValue) const {
        const auto& values = userValue ? User : Locale;
        auto found = values.find(setting);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

FakeSettings EnglishUnitedStates() {
    std::map<RegionSetting, std::string> values{
        {RegionSetting::ShortDate, "M/d/yyyy"}, {RegionSetting::LongTime, "h:mm:ss tt"},
        {RegionSetting::ShortTime, "h:mm tt"},  {RegionSetting::DecimalSymbol, "."},
        {RegionSetting::GroupSymbol, ","},      {RegionSetting::Grouping, "3;0"}};
    return {values, values};
}

}  // namespace

TEST(WindowsRegionSettingsTest, OnlyWhatTheUserChangedOverridesTheCulture) {
    EXPECT_EQ(RegionOverrides(EnglishUnitedStates()), Culture::Overrides{});

    FakeSettings changed = EnglishUnitedStates();
    changed.User[RegionSetting::ShortDate] = "dd-MM-yyyy";
    changed.User[RegionSetting::LongTime] = "HH:mm:ss";
    changed.User[RegionSetting::ShortTime] = "HH:mm";
    changed.User[RegionSetting::DecimalSymbol] = ",";
    changed.User[RegionSetting::GroupSymbol] = "\u00A0";
    changed.User[RegionSetting::Grouping] = "3;2;0";
    Culture::Overrides expected{.ShortDatePattern = "dd-MM-yyyy", .LongTimePattern = "HH:mm:ss",
                                .ShortTimePattern = "HH:mm", .DecimalSeparator = ",",
                                .GroupSeparator = "\u00A0", .GroupSizes = std::vector<int>{3, 2}};
    EXPECT_EQ(RegionOverrides(changed), expected);

    // A setting without a readable user value, one changed to a grouping that is none, and one
    // whose locale value cannot be read (its user value is taken) each leave or take alone.
    FakeSettings partly = changed;
    partly.User.erase(RegionSetting::ShortDate);
    partly.User[RegionSetting::Grouping] = "3;x";
    partly.Locale.erase(RegionSetting::LongTime);
    expected.ShortDatePattern.reset();
    expected.GroupSizes.reset();
    EXPECT_EQ(RegionOverrides(partly), expected);
}
