/*
 * Checks the JSON dictionaries and lists: what they read from a text, what they write back, and
 * how they treat bad input. Text of the wrong shape gives an empty collection, and a member that
 * can't be read as a number gives 0 in its place. A repeated key is the exception and throws.
 * Reading and writing are joined in round trips that compare the content again.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/JSONDict/Float.h"
#include "frame/JSONDict/Int.h"
#include "frame/JSONDict/String.h"
#include "frame/JSONList/Int.h"
#include "frame/JSONList/String.h"
#include "frame/JSONList/Vector.h"

namespace {

using namespace Vare;

// Copies the entries in iteration order, so that comparing vectors checks the order as well as the
// content.
template <typename Map>
std::vector<typename Map::Entry> EntriesOf(const Map& map) {
    return {map.begin(), map.end()};
}

TEST(JSONDictTest, StringMapKeepsEachMemberAsCompactJsonText) {
    JSONDict::String map(R"({"b": "x", "a": 12, "n": {"k": [1, 2]}, "t": true, "z": null})");
    using E = JSONDict::String::Entry;
    // The members keep the order of the text, not that of the alphabet. Each value is written
    // again without spaces, so {"k": [1, 2]} loses them.
    EXPECT_EQ(
        EntriesOf(map),
        (std::vector<E>{{"b", "\"x\""}, {"a", "12"}, {"n", R"({"k":[1,2]})"}, {"t", "true"}, {"z", "null"}}));
    EXPECT_EQ(map.at("b").size(), 3u) << "the quotes stay";
}

TEST(JSONDictTest, NumberMapsReadMembersAsNumbers) {
    JSONDict::Int ints(R"({"a": 3, "b": 2.9, "c": -2.9, "d": "x", "e": "7", "f": [1]})");
    using IE = JSONDict::Int::Entry;
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A text that holds a number
    // counts as that number, while other texts and arrays give 0.
    EXPECT_EQ(EntriesOf(ints),
              (std::vector<IE>{{"a", 3}, {"b", 2}, {"c", -2}, {"d", 0}, {"e", 7}, {"f", 0}}));

    JSONDict::Float floats(R"({"x": 1.5, "y": 2, "z": false})");
    using FE = JSONDict::Float::Entry;
    EXPECT_EQ(EntriesOf(floats), (std::vector<FE>{{"x", 1.5f}, {"y", 2.0f}, {"z", 0.0f}}));
}

// Texts that the number parser would take as NaN or infinity, and numbers beyond the range of the
// type read, are not finite numbers: they read as 0 like any other non-number.
TEST(JSONDictTest, WhatIsNotAFiniteNumberReadsAsZero) {
    // The inner quotes belong to the values, so these are JSON strings such as "nan" and not bare
    // words, which would make the whole text invalid.
    for (const char* member :
         {R"("nan")", R"("NaN")", R"("inf")", R"("-inf")", R"("infinity")", R"("1e999")"}) {
        const std::string object = std::string(R"({"v": )") + member + "}";
        const std::string array = std::string("[") + member + "]";
        EXPECT_EQ(JSONDict::Float(object).at("v"), 0.0f) << member;
        EXPECT_EQ(JSONDict::Int(object).at("v"), 0) << member;
        EXPECT_EQ(static_cast<std::vector<int32_t>>(JSONList::Int(array)), std::vector<int32_t>{0}) << member;
        // A vector list needs an array of arrays, so the member is wrapped twice, as in [["nan"]].
        // The two absent components are 0 as well.
        EXPECT_EQ(static_cast<std::vector<tessel::Vector3>>(JSONList::Vector("[" + array + "]")),
                  std::vector<tessel::Vector3>{tessel::Vector3(0, 0, 0)})
            << member;
    }
    // 1e300 is finite as a double but far above the largest float, about 3.4e38.
    EXPECT_EQ(JSONDict::Float(R"({"v": 1e300})").at("v"), 0.0f) << "too large for a float";
    EXPECT_EQ(JSONDict::Float(R"({"v": "-2.5e3"})").at("v"), -2500.0f) << "finite texts still read";
}

TEST(JSONDictTest, TextThatIsNotAnObjectGivesAnEmptyMap) {
    // Covers empty text, broken JSON and valid JSON of another type; none of them throws.
    for (const char* text : {"", "{", "not json", "[1, 2]", "5", "\"text\"", "null", "{\"a\": }"}) {
        EXPECT_TRUE(JSONDict::String(text).empty()) << text;
        EXPECT_TRUE(JSONDict::Int(text).empty()) << text;
        EXPECT_TRUE(JSONDict::Float(text).empty()) << text;
    }
}

TEST(JSONDictTest, RepeatedKeyIsTheMapsDuplicateKeyFailure) {
    const char* text = R"({"a": 1, "b": 2, "a": 3})";
    // The repeat is refused instead of letting the last value win.
    EXPECT_THROW(JSONDict::String{text}, std::invalid_argument);
    EXPECT_THROW(JSONDict::Int{text}, std::invalid_argument);
    EXPECT_THROW(JSONDict::Float{text}, std::invalid_argument);
    // A key repeated only inside a nested object is not the map's concern.
    EXPECT_NO_THROW(JSONDict::String(R"({"a": {"k": 1, "k": 2}})"));

    JSONDict::Int map;
    map.Add("a", 1);
    // Add refuses a key that is present, unlike operator[], which replaces the value.
    EXPECT_THROW(map.Add("a", 2), std::invalid_argument);
}

TEST(JSONDictTest, ToJsonWritesMembersInInsertionOrderCompactly) {
    JSONDict::String strings;
    strings["z"] = "last";
    strings["a"] = "say \"hi\"";
    // Assigning again changes the value but keeps the key in its first place, so "z" is still
    // written before "a".
    strings["z"] = "first";
    EXPECT_EQ(strings.ToJSON(), R"({"z":"first","a":"say \"hi\""})");

    JSONDict::Int ints;
    ints.Add("b", -4);
    ints.Add("a", 12);
    EXPECT_EQ(ints.ToJSON(), R"({"b":-4,"a":12})");

    JSONDict::Float floats;
    floats.Add("half", 0.5f);
    floats.Add("tenth", 0.1f);
    // 0.5 is exact in binary, whereas 0.1f is not, and its error shows once it is a double.
    EXPECT_EQ(floats.ToJSON(), R"({"half":0.5,"tenth":0.10000000149011612})") << "widened to double first";

    EXPECT_EQ(JSONDict::String().ToJSON(), "{}");
    const IJSONDict& asInterface = ints;
    EXPECT_EQ(asInterface.ToJSON(), ints.ToJSON());
}

TEST(JSONDictTest, StringMapReadsBackWhatTheNumberMapWrites) {
    JSONDict::Int ints;
    ints.Add("a", 1);
    ints.Add("b", 2);
    JSONDict::Int again(ints.ToJSON());
    EXPECT_EQ(EntriesOf(again), EntriesOf(ints));
}

TEST(JSONListTest, IntListReadsATopLevelArray) {
    // An unreadable element becomes 0 instead of being dropped, so later elements keep their
    // index.
    EXPECT_EQ(static_cast<std::vector<int32_t>>(JSONList::Int("[1, -2, 3.7, \"4\", \"x\", null]")),
              (std::vector<int32_t>{1, -2, 3, 4, 0, 0}));
    for (const char* text : {"", "{\"a\": 1}", "7", "[1,", "garbage"}) {
        EXPECT_TRUE(JSONList::Int(text).empty()) << text;
    }
    JSONList::Int list;
    list.push_back(5);
    list.push_back(-1);
    EXPECT_EQ(list.ToJSON(), "[5,-1]");
    EXPECT_EQ(JSONList::Int().ToJSON(), "[]");
}

TEST(JSONListTest, VectorListReadsThreeEntriesOfEachElement) {
    using tessel::Vector3;
    JSONList::Vector list(R"([[1, 2, 3], [4.5], [1, 2, 3, 4], 7, ["1.5", "2", "0"], []])");
    // Missing components are 0 and a fourth entry is ignored. An element that is no array, such as
    // 7, still takes its place as a zero vector, so six elements give six vectors.
    EXPECT_EQ(static_cast<std::vector<Vector3>>(list),
              (std::vector<Vector3>{{1, 2, 3}, {4.5f, 0, 0}, {1, 2, 3}, {0, 0, 0}, {1.5f, 2, 0}, {0, 0, 0}}));
    EXPECT_TRUE(JSONList::Vector("{\"x\": [1, 2, 3]}").empty());
    EXPECT_TRUE(JSONList::Vector("").empty());
}

TEST(JSONListTest, VectorListWritesComponentsAsTexts) {
    JSONList::Vector list;
    list.push_back({1.5f, 2.0f, 0.0f});
    list.push_back({-0.25f, 100.0f, 0.1f});
    // Each component is written as the short text of the float, so 0.1f gives "0.1" and not the
    // long form the Float map writes. Reading the texts back restores the same floats.
    EXPECT_EQ(list.ToJSON(), R"([["1.5","2","0"],["-0.25","100","0.1"]])");
    EXPECT_EQ(static_cast<std::vector<tessel::Vector3>>(JSONList::Vector(list.ToJSON())),
              static_cast<std::vector<tessel::Vector3>>(list));
}

TEST(JSONListTest, StringListIsAPlainList) {
    JSONList::String list;
    EXPECT_TRUE(list.empty());
    list.push_back("a");
    EXPECT_EQ(list.front(), "a");
}

}  // namespace
