/*
 * Checks which font file is chosen, how a bad choice is reported, and how the opened face measures
 * and rasterizes text. The choice depends on process-wide state, namely environment variables and
 * the identity held by Application, so tests that touch either put it back or reset it before they
 * end. Most tests reach a face through Font::Find, while SearchPaths shows the candidates without
 * opening one. The tests expect DejaVu Sans and its bold face under
 * /usr/share/fonts/truetype/dejavu.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "engine/platform/Application.h"
#include "engine/render/Font.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

using namespace tessel;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the setenv or unsetenv below may invalidate the memory
            // getenv returned.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            // A null value asks for the variable to be absent, which differs from set but empty.
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Just the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set before, which tells the destructor to remove it instead
    // of setting it to an empty text.
    std::optional<std::string> old_;
};

// Returns the text of the NotFound that Find throws, or an empty string if Find succeeds.
// Searching that empty string finds nothing, so a font that opens by mistake fails the caller's
// check. Other exceptions pass through.
std::string NotFoundMessage(const std::string& setting) {
    try {
        Font::Find(setting);
    } catch (const Font::NotFound& e) {
        return e.what();
    }
    return "";
}

TEST(FontTest, FindsDejaVuSansWithItsBoldFace) {
    ScopedEnv env("TESSEL_TEST_FONT", nullptr);
    auto font = Font::Find();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->path().find("DejaVuSans.ttf"), std::string::npos) << font->path();
    EXPECT_NE(font->boldPath().find("DejaVuSans-Bold.ttf"), std::string::npos) << font->boldPath();
}

TEST(FontTest, MissingSettingPathIsAClearErrorNamingIt) {
    std::string message = NotFoundMessage("/no/such/folder/Card.ttf");
    // With a start position of 0, rfind can match nowhere but at the beginning, so this is a
    // prefix check.
    EXPECT_EQ(message.rfind("font not found: ", 0), 0u) << message;
    EXPECT_NE(message.find("/no/such/folder/Card.ttf"), std::string::npos) << message;
}

// The program names the variable; the engine reads none of its own.
TEST(FontTest, EnvironmentVariableChoosesTheFont) {
    ScopedEnv env("TESSEL_TEST_FONT", "/no/such/env-font.ttf");
    EXPECT_NE(Font::SearchPaths(""), std::vector<std::string>{"/no/such/env-font.ttf"})
        << "read while the program names no variable";
    ApplicationIdentity identity;
    identity.fontVariable = "TESSEL_TEST_FONT";
    // The identity outlives this test, which is why it is reset at the end; otherwise later tests
    // would take their font from the variable too.
    Application::SetIdentity(identity);
    {
        EXPECT_EQ(Font::SearchPaths(""), std::vector<std::string>{"/no/such/env-font.ttf"});
        EXPECT_NE(NotFoundMessage("").find("/no/such/env-font.ttf"), std::string::npos);
        // A setting wins over the environment.
        EXPECT_EQ(Font::SearchPaths("/given.ttf"), std::vector<std::string>{"/given.ttf"});
    }
    {
        // This guard saves the missing path set above as its old value and puts it back when the
        // block ends. The outer guard then restores what was there before the test.
        ScopedEnv bold("TESSEL_TEST_FONT", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        EXPECT_NE(Font::Find()->path().find("DejaVuSans-Bold.ttf"), std::string::npos);
    }
    Application::SetIdentity({});
}

TEST(FontTest, SystemSearchListsEveryPathItTries) {
    ScopedEnv env("TESSEL_TEST_FONT", nullptr);
    // The test creates no such folder: the list holds the candidates to try, whether or not a font
    // is there.
    ScopedEnv data("XDG_DATA_HOME", "/tmp/cardrow-font-test-data");
    auto paths = Font::SearchPaths("");
    // Stops the test on a short list, since front() on an empty vector is undefined.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.front(), "/tmp/cardrow-font-test-data/fonts/DejaVuSans.ttf");
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
              paths.end());
}

TEST(FontTest, FileThatIsNotAFontIsRefused) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string path = folder / "not-a-font.ttf";
    // The temporary stream closes at the end of the statement, so the text is on disk before Find
    // opens the file.
    std::ofstream(path) << "plain text, not glyphs";
    std::string message = NotFoundMessage(path);
    EXPECT_NE(message.find("not a font file"), std::string::npos) << message;
}

TEST(FontTest, OwnFontWithoutBoldFileEmboldensTheRegularFace) {
    // A copy of the regular face alone in a folder: no "-Bold" sibling to pick up.
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string path = folder / "LonelyFont.ttf";
    ASSERT_TRUE(Application::CopyFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path));
    auto font = Font::Open(path);
    EXPECT_EQ(font->boldPath(), "");
    // Without a bold file the bold style must still differ: the same words at the same size have
    // to measure wider.
    EXPECT_GT(font->MeasureWidth("Bold words", Font::Style::Bold, 20),
              font->MeasureWidth("Bold words", Font::Style::Regular, 20));
}

// The utf8 text and the codepoint must be the same character, since one goes to Rasterize and the
// other to HasGlyph.
struct GlyphCase {
    const char* name;
    const char* utf8;
    char32_t codepoint;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const GlyphCase& c, std::ostream* out) {
    *out << c.name;
}

class FontGlyphTest : public ::testing::TestWithParam<GlyphCase> {
protected:
    // Runs once before the first case, so the cases share one opened font instead of loading it
    // again each time.
    static void SetUpTestSuite() { font = Font::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
    static void TearDownTestSuite() { font.reset(); }
    // Counts the pixels that are more than half opaque. A pixel is four bytes with alpha last, so
    // the loop reads bytes 3, 7, 11 and so on.
    static int Ink(const Texture2D& t) {
        int n = 0;
        for (std::size_t i = 3; i < t.pixels.size(); i += 4) {
            n += t.pixels[i] > 128 ? 1 : 0;
        }
        return n;
    }
    static inline std::shared_ptr<Font> font;
};

TEST_P(FontGlyphTest, GlyphIsInTheFontAndRasterizesInBothStyles) {
    const GlyphCase& c = GetParam();
    // Ink alone would not prove the glyph exists, since a font can draw a placeholder box for a
    // character it lacks.
    EXPECT_TRUE(font->HasGlyph(c.codepoint));
    for (auto style : {Font::Style::Regular, Font::Style::Bold}) {
        auto t = font->Rasterize(c.utf8, style, 32);
        ASSERT_NE(t, nullptr);
        // The texture is as tall as the font's height at this size, not as tall as the single
        // glyph.
        EXPECT_EQ(t->height, font->Height(32));
        EXPECT_GT(Ink(*t), 20) << c.name;
    }
}

// The lambda turns the case's name into part of the test's name, where GoogleTest accepts letters,
// digits and underscores but no spaces or symbols.
INSTANTIATE_TEST_SUITE_P(Scripts, FontGlyphTest,
                         ::testing::Values(GlyphCase{"latin_A", "A", U'A'}, GlyphCase{"latin_g", "g", U'g'},
                                           GlyphCase{"cyrillic_zhe", "Ж", U'Ж'},
                                           GlyphCase{"cyrillic_ya", "я", U'я'}, GlyphCase{"spade", "♠", U'♠'},
                                           GlyphCase{"heart", "♥", U'♥'}, GlyphCase{"diamond", "♦", U'♦'},
                                           GlyphCase{"club", "♣", U'♣'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontMetricsTest, SizesGrowWithThePixelSize) {
    auto font = Font::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_GT(font->LineHeight(40), font->LineHeight(20));
    // Twice the size should give twice the width; the 4 pixels of slack leave room for rounding at
    // either size.
    EXPECT_NEAR(font->MeasureWidth("Cardrow", Font::Style::Regular, 40),
                2 * font->MeasureWidth("Cardrow", Font::Style::Regular, 20), 4);
    EXPECT_GT(font->Ascent(20), 0);
    EXPECT_LT(font->Ascent(20), font->Height(20));
    // Empty text has no texture at all, so code that rasterizes must be ready for null.
    EXPECT_EQ(font->Rasterize("", Font::Style::Regular, 20), nullptr);
    EXPECT_EQ(font->MeasureWidth("", Font::Style::Regular, 20), 0);
    EXPECT_FALSE(font->HasGlyph(U'\U0010FFFD'));
}

}  // namespace
