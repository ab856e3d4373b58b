/*
 * Splits marked-up text into runs of equal style in one pass from left to right. The parser keeps
 * a count of open bold tags and a stack of colours; characters join the last run while the style
 * is the same, and each sprite tag becomes a run of its own. Parsing has no failure result: a tag
 * that is unknown, malformed or closes nothing stays in the output as text. StripTags uses the
 * same parser, so it removes exactly the tags that Parse acts on.
 */
#include "engine/ui/RichText.h"

#include "engine/core/TextCodes.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace tessel {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The whole text must be a number: "12a" stops before the end and is refused, as are an empty
// text, "-1" and a value too large for int.
std::optional<int> ParseIndex(std::string_view v) {
    int value = 0;
    auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (error != std::errc() || end != v.data() + v.size() || v.empty() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Keeps whether quotes were present, since sprite="3" names an asset while sprite=3 is an index.
struct Value {
    std::string_view text;
    bool quoted = false;
};

// Reads a tag attribute value at pos: a quoted string or a bare word up to the next blank.
std::optional<Value> ReadValue(std::string_view s, std::size_t& pos) {
    if (pos < s.size() && s[pos] == '"') {
        std::size_t close = s.find('"', pos + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        Value v{s.substr(pos + 1, close - pos - 1), true};
        pos = close + 1;
        return v;
    }
    std::size_t end = s.find(' ', pos);
    if (end == std::string_view::npos) {
        end = s.size();
    }
    // A blank or the end right after the equals sign means the value is missing, which makes the
    // whole tag invalid.
    if (end == pos) {
        return std::nullopt;
    }
    Value v{s.substr(pos, end - pos), false};
    pos = end;
    return v;
}

// The part of a sprite tag after the word "sprite".
std::optional<TextRun> ParseSprite(std::string_view rest) {
    TextRun run;
    run.kind = TextRunKind::Sprite;
    bool identified = false;
    std::size_t pos = 0;
    // For the tag sprite=3 name="coin" the rest is =3 name="coin": the first value sets the index
    // here, and the loop below reads the name.
    if (!rest.empty() && rest[0] == '=') {
        ++pos;
        auto v = ReadValue(rest, pos);
        if (!v) {
            return std::nullopt;
        }
        if (v->quoted) {
            run.spriteAsset = std::string(v->text);
        } else if (auto index = ParseIndex(v->text)) {
            run.spriteIndex = *index;
        } else {
            return std::nullopt;
        }
        identified = true;
    }
    while (pos < rest.size()) {
        if (rest[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t eq = rest.find('=', pos);
        std::size_t blank = rest.find(' ', pos);
        // A word without its own equals sign, found by a blank that comes first, makes the tag
        // invalid.
        if (eq == std::string_view::npos || (blank != std::string_view::npos && blank < eq)) {
            return std::nullopt;
        }
        std::string key = Lower(rest.substr(pos, eq - pos));
        pos = eq + 1;
        auto v = ReadValue(rest, pos);
        if (!v) {
            return std::nullopt;
        }
        if (key == "index") {
            auto index = ParseIndex(v->text);
            if (!index) {
                return std::nullopt;
            }
            // A later index attribute replaces an earlier one or the short form; a name is kept
            // beside it.
            run.spriteIndex = *index;
            identified = true;
        } else if (key == "name") {
            run.spriteName = std::string(v->text);
            identified = true;
        } else if (key == "tint") {
            run.tint = v->text == "1";
        }
        // Other attributes (animation and the like) are not drawn; the sprite still is.
    }
    // An asset, an index or a name is required; a tint alone does not say which sprite is meant.
    if (!identified) {
        return std::nullopt;
    }
    return run;
}

// Meant for a single Run, which moves the collected runs out at the end.
class Parser {
public:
    Parser(Color baseColor, FontStyle baseStyle)
        : baseColor_(baseColor), baseBold_(baseStyle == FontStyle::Bold) {}

    std::vector<TextRun> Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                std::size_t close = text.find('>', i + 1);
                // When a tag is refused, only its opening bracket becomes text and the scan goes
                // on right after it, so a valid tag further on is still found.
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Going byte by byte does not break up a UTF-8 character: its bytes are never equal to
            // an angle bracket, so no tag falls between them and they join the same run.
            Append(text.substr(i, 1));
            ++i;
        }
        return std::move(runs_);
    }

private:
    Color color() const { return colors_.empty() ? baseColor_ : colors_.back(); }
    // The base style is kept apart from the count, so a closing tag cannot turn off bold that the
    // caller asked for.
    bool bold() const { return baseBold_ || openBold_ > 0; }

    void Append(std::string_view chars) {
        // Compares with the last run only, so a tag pair with nothing inside does not split the
        // text, while a sprite always does.
        if (!runs_.empty() && runs_.back().kind == TextRunKind::Text && runs_.back().bold == bold() &&
            runs_.back().color == color()) {
            runs_.back().text.append(chars);
            return;
        }
        TextRun run;
        run.text = std::string(chars);
        run.bold = bold();
        run.color = color();
        runs_.push_back(std::move(run));
    }

    // Applies a tag; false when it is not one this mark-up knows, so that it stays as text.
    bool Tag(std::string_view inner) {
        // In "a < b <b>c" the first bracket pairs with the only closing one and gives " b <b";
        // refusing it lets the real bold tag be read later.
        if (inner.find('<') != std::string_view::npos) {
            return false;
        }
        std::string lower = Lower(inner);
        if (lower == "b") {
            // Counted and not just set, so that with nested bold tags the text stays bold until
            // the outermost one closes.
            ++openBold_;
            return true;
        }
        if (lower == "/b") {
            if (openBold_ == 0) {
                return false;
            }
            --openBold_;
            return true;
        }
        if (lower.starts_with("color=")) {
            auto c = RichText::ParseColor(Unquote(inner.substr(6)));
            if (!c) {
                return false;
            }
            // Pushed on a stack, so that closing this colour brings back the one around it.
            colors_.push_back(*c);
            return true;
        }
        if (lower == "/color") {
            if (colors_.empty()) {
                return false;
            }
            colors_.pop_back();
            return true;
        }
        // The character after the word must be an equals sign or a blank, so "sprites" is no tag.
        // The original spelling is passed on, not the lower-case copy, to keep the case of asset
        // and sprite names.
        if (lower.starts_with("sprite") && lower.size() > 6 && (lower[6] == '=' || lower[6] == ' ')) {
            auto run = ParseSprite(inner.substr(6));
            if (!run) {
                return false;
            }
            // A sprite carries the style in force at its place, like the text around it.
            run->bold = bold();
            run->color = color();
            runs_.push_back(std::move(*run));
            return true;
        }
        return false;
    }

    Color baseColor_;
    bool baseBold_;
    int openBold_ = 0;
    std::vector<Color> colors_;
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor, FontStyle baseStyle) {
    return Parser(baseColor, baseStyle).Run(text);
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    // The colour and style given here do not affect the result, as only the text is kept. Sprites
    // leave nothing behind, not even a blank.
    for (const TextRun& run : Parse(text, Color::white(), FontStyle::Normal)) {
        if (run.kind == TextRunKind::Text) {
            out += run.text;
        }
    }
    return out;
}

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        std::array<int, 8> digits{};
        // Accepts one or two digits per channel, with or without alpha. Checking the length first
        // also keeps the loop below within the eight digits.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < hex.size(); ++i) {
            digits[i] = HexDigitValue(hex[i]);
            if (digits[i] < 0) {
                return std::nullopt;
            }
        }
        // Alpha stays at 255 unless the text gives one.
        std::array<int, 4> bytes{0, 0, 0, 255};
        if (hex.size() <= 4) {
            for (std::size_t i = 0; i < hex.size(); ++i) {
                // Multiplying by 17 doubles the digit: f gives 255 and 8 gives 136, the same as ff
                // and 88.
                bytes[i] = digits[i] * 17;
            }
        } else {
            for (std::size_t i = 0; i < hex.size() / 2; ++i) {
                // The pair 80 gives 8 * 16 + 0 = 128.
                bytes[i] = digits[2 * i] * 16 + digits[2 * i + 1];
            }
        }
        return Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                                static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named named[] = {
        {"black", Color::black()},
        {"blue", Color::FromBytes(0, 0, 255)},
        {"green", Color::FromBytes(0, 128, 0)},
        {"grey", Color::FromBytes(128, 128, 128)},
        {"orange", Color::FromBytes(255, 128, 0)},
        {"purple", Color::FromBytes(160, 32, 240)},
        {"red", Color::FromBytes(255, 0, 0)},
        {"white", Color::white()},
        {"yellow", Color::FromBytes(255, 255, 0)},
    };
    // Names match in any case but must match whole; a blank before or after the name makes it
    // unknown.
    std::string lower = Lower(value);
    for (const auto& n : named) {
        if (lower == n.name) {
            return n.color;
        }
    }
    return std::nullopt;
}

}  // namespace tessel
