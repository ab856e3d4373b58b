/*
 * Tests the path from marked-up label text to styled runs and on to the sprites that runs refer
 * to. Parse is checked against tables of expected runs built with T for text and S for sprites;
 * the later tests go through a Text component, which supplies colour, style and the rich text
 * switch, and looks sprites up by sheet name, index or sprite name. PrintTo makes failed
 * comparisons readable.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/scene/Resources.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace tessel {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextRun; elsewhere failures would fall back to a generic dump.
void PrintTo(const TextRun& run, std::ostream* out) {
    if (run.kind == TextRunKind::Sprite) {
        *out << "sprite(" << run.spriteAsset << "," << run.spriteName << "," << run.spriteIndex
             << (run.tint ? ",tint" : "") << ")";
    } else {
        *out << "\"" << run.text << "\"";
    }
    *out << (run.bold ? " bold" : "") << " rgba(" << run.color.r << "," << run.color.g << "," << run.color.b
         << "," << run.color.a << ")";
}

namespace testing {
namespace {

// Unlike the colours used in tags, so a run that should fall back to the label's colour cannot be
// mistaken for a tagged one.
const Color kBase = Color::FromBytes(10, 20, 30);
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kGreen = Color::FromBytes(0, 255, 0);

TextRun T(std::string text, Color color = kBase, bool bold = false) {
    TextRun r;
    r.text = std::move(text);
    r.color = color;
    r.bold = bold;
    return r;
}

// A sprite run carries the colour and weight in force at its place, as a text run does. An empty
// asset means that the tag named no sheet.
TextRun S(std::string asset, int index, std::string name = "", Color color = kBase, bool bold = false,
          bool tint = false) {
    TextRun r;
    r.kind = TextRunKind::Sprite;
    r.spriteAsset = std::move(asset);
    r.spriteIndex = index;
    r.spriteName = std::move(name);
    r.color = color;
    r.bold = bold;
    r.tint = tint;
    return r;
}

struct ParseCase {
    const char* source;
    std::vector<TextRun> runs;
};

TEST(RichTextTest, ParsesTheMarkUpIntoRuns) {
    // Tags nest, and neighbouring text of equal style becomes one run: after the inner close in
    // the doubled bold case the outer tag still holds, so x and y join as "xy". Short colours
    // double each digit, which turns an alpha of 8 into hex 88, or 136. A tag that is unknown,
    // malformed or closes nothing is kept as text.
    const ParseCase cases[] = {
        {"", {}},
        {"plain words", {T("plain words")}},
        {"a <b>bold</b> c", {T("a "), T("bold", kBase, true), T(" c")}},
        {"<B>upper</B>", {T("upper", kBase, true)}},
        {"<b>open to the end", {T("open to the end", kBase, true)}},
        {"<b><b>x</b>y</b>z", {T("xy", kBase, true), T("z")}},
        {"<color=#ff0000>red</color>", {T("red", kRed)}},
        {"<color=#00FF0080>half</color>", {T("half", Color::FromBytes(0, 255, 0, 128))}},
        {"<color=\"#0f0\">short</color>", {T("short", kGreen)}},
        {"<color=#0f08>short alpha</color>", {T("short alpha", Color::FromBytes(0, 255, 0, 136))}},
        {"<color=red>named</color>", {T("named", kRed)}},
        {"<color=#ff0000>r<color=#00ff00>g</color>r</color>b",
         {T("r", kRed), T("g", kGreen), T("r", kRed), T("b")}},
        {"<b><color=#ff0000>both</color></b>", {T("both", kRed, true)}},
        {"1 500 <sprite=\"IconMoney\" index=0>", {T("1 500 "), S("IconMoney", 0)}},
        {"<sprite=\"Icons\" index=12>x", {S("Icons", 12), T("x")}},
        {"<sprite=3>", {S("", 3)}},
        {"<sprite name=\"coin\">", {S("", 0, "coin")}},
        {"<sprite=\"Icons\" name=\"coin\">", {S("Icons", 0, "coin")}},
        {"<color=#ff0000><b><sprite=0 tint=1></b></color>", {S("", 0, "", kRed, true, true)}},
        {"<sprite=\"IconMoney\" index=0 anim=\"0,3,10\">", {S("IconMoney", 0)}},
        {"a\nb<b>\nc</b>", {T("a\nb"), T("\nc", kBase, true)}},
        {"Привет <b>мир</b>", {T("Привет "), T("мир", kBase, true)}},
        // What the mark-up does not know stays as written.
        {"<i>x</i>", {T("<i>x</i>")}},
        {"</b>x", {T("</b>x")}},
        {"x</color>", {T("x</color>")}},
        {"<color=#12>x", {T("<color=#12>x")}},
        {"<color=#gg0000>x", {T("<color=#gg0000>x")}},
        {"<color=mauve>x", {T("<color=mauve>x")}},
        {"<sprite>", {T("<sprite>")}},
        {"<sprite=\"X\" index=-1>", {T("<sprite=\"X\" index=-1>")}},
        {"<sprite=\"X\" index=two>", {T("<sprite=\"X\" index=two>")}},
        {"<sprite=\"X>", {T("<sprite=\"X>")}},
        {"<spritesheet=1>", {T("<spritesheet=1>")}},
        {"2 < 3 > 1", {T("2 < 3 > 1")}},
        {"a <<b>b", {T("a <"), T("b", kBase, true)}},
        {"trailing <", {T("trailing <")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(RichText::Parse(c.source, kBase, FontStyle::Normal), c.runs);
    }
}

TEST(RichTextTest, TheBaseStyleIsBoldUnderEveryTag) {
    // With a bold base the tag changes nothing, so both letters end up in one run.
    EXPECT_EQ(RichText::Parse("a<b>b</b>", kBase, FontStyle::Bold),
              (std::vector<TextRun>{T("ab", kBase, true)}));
    // The closing tag has nothing to close and stays as text; it does not switch the base weight
    // off.
    EXPECT_EQ(RichText::Parse("</b>", kBase, FontStyle::Bold),
              (std::vector<TextRun>{T("</b>", kBase, true)}));
}

TEST(RichTextTest, StripTagsLeavesTheReadableText) {
    // The sprite leaves nothing behind, not even a placeholder, so the space before it ends the
    // result.
    EXPECT_EQ(RichText::StripTags("<b>Bank</b>: 150 <sprite=\"IconMoney\" index=0>"), "Bank: 150 ");
    EXPECT_EQ(RichText::StripTags("<i>as is</i>"), "<i>as is</i>");
}

using TextTest = testing_support::UiFixture;

TEST_F(TextTest, RunsFollowTheLabelsColourStyleAndRichTextSwitch) {
    Canvas& canvas = MakeCanvas();
    Object& o = Object::CreateUI("Label", &canvas.transform());
    Text& text = o.AddComponent<Text>();
    EXPECT_EQ(text.color, Color::black());
    text.text = "<b>10</b>";
    text.color = kBase;
    EXPECT_EQ(text.Runs(), (std::vector<TextRun>{T("10", kBase, true)}));
    // With the switch off, the tags are ordinary characters and boldness comes from fontStyle
    // alone.
    text.richText = false;
    text.fontStyle = FontStyle::Bold;
    EXPECT_EQ(text.Runs(), (std::vector<TextRun>{T("<b>10</b>", kBase, true)}));
    EXPECT_EQ(text.PlainText(), "<b>10</b>");
}

TEST_F(TextTest, FindsInlineSpritesInNamedSheetsAndItsOwnSheet) {
    // Clears the registered resources when the test ends, even if an ASSERT returns early, so that
    // they do not reach other tests.
    struct ClearResources {
        ~ClearResources() { Resources::Clear(); }
    } clearResources;
    auto texture = std::make_shared<Texture2D>();
    auto makeSprite = [&](const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = texture;
        return s;
    };
    auto icons = std::make_shared<SpriteSheet>();
    icons->sprites = {makeSprite("coin"), makeSprite("star")};
    Resources::Register("Icons", icons);
    // A single sprite registered without a sheet is found as index 0 of its name, and index 1
    // finds nothing.
    Resources::Register("IconMoney", makeSprite("IconMoney"));
    auto own = std::make_shared<SpriteSheet>();
    // This sheet is never registered; runs reach it through the label, either by this name or by
    // naming no sheet.
    own->name = "Own";
    own->sprites = {makeSprite("heart")};

    Canvas& canvas = MakeCanvas();
    Text& text = Object::CreateUI("Label", &canvas.transform()).AddComponent<Text>();
    text.spriteAsset = own;

    struct Case {
        TextRun run;
        const char* expected;  // nullptr: not found
    };
    // A sprite name that is not in the sheet finds nothing: "moon" comes with index 0, yet there
    // is no fallback to the first sprite.
    const Case cases[] = {
        {S("Icons", 1), "star"},
        {S("Icons", 0, "coin"), "coin"},
        {S("Icons", 2), nullptr},
        {S("Icons", 0, "moon"), nullptr},
        {S("IconMoney", 0), "IconMoney"},
        {S("IconMoney", 1), nullptr},
        {S("", 0), "heart"},
        {S("Own", 0, "heart"), "heart"},
        {S("Missing", 0), nullptr},
        {T("not a sprite"), nullptr},
    };
    for (const auto& c : cases) {
        // The leading colons are needed because testing alone would mean tessel::testing here.
        SCOPED_TRACE(::testing::PrintToString(c.run));
        auto sprite = text.FindInlineSprite(c.run);
        if (c.expected == nullptr) {
            EXPECT_EQ(sprite, nullptr);
        } else {
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->name, c.expected);
        }
    }
}

}  // namespace
}  // namespace testing
}  // namespace tessel
