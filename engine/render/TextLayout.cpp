/*
 * Breaks styled spans into lines and places the resulting pieces in a box. Tokenize cuts the spans
 * into atoms, LineBreaker measures the atoms and deals them into lines, and Build trims, aligns
 * and positions those lines. Words that touch across spans are wrapped as one group, so a change
 * of colour inside a word is no place to break. Wrapping adds up the widths of separate atoms,
 * while placing measures the text again after neighbours of the same style and colour are joined.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

enum class AtomKind { Word, Space, Newline, Sprite };

// The smallest unit wrapping moves around. Its width stays 0 until LineBreaker measures it.
struct Atom {
    AtomKind kind = AtomKind::Word;
    std::string text;
    Font::Style style = Font::Style::Regular;
    Color color;
    std::shared_ptr<const Sprite> sprite;
    float width = 0;
};

// Length in bytes of a UTF-8 character, from its first byte: 0xC3 >> 5 is 6, so two. A byte that
// cannot start a character counts as one, so a scan still advances.
std::size_t CodepointLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        return 2;
    }
    if ((lead >> 4) == 0xE) {
        return 3;
    }
    if ((lead >> 3) == 0x1E) {
        return 4;
    }
    return 1;
}

// Splitting byte by byte cannot cut a UTF-8 character, as its later bytes never equal an ASCII
// one. A tab becomes a single space and carriage returns vanish.
std::vector<Atom> Tokenize(const std::vector<TextLayout::Span>& spans) {
    std::vector<Atom> atoms;
    for (const auto& span : spans) {
        if (span.sprite) {
            atoms.push_back({AtomKind::Sprite, "", span.style, span.color, span.sprite, 0});
            continue;
        }
        std::string word;
        auto flush = [&] {
            if (!word.empty()) {
                atoms.push_back({AtomKind::Word, word, span.style, span.color, nullptr, 0});
                word.clear();
            }
        };
        for (char c : span.text) {
            if (c == '\n') {
                flush();
                atoms.push_back({AtomKind::Newline, "", span.style, span.color, nullptr, 0});
            } else if (c == ' ' || c == '\t') {
                flush();
                atoms.push_back({AtomKind::Space, " ", span.style, span.color, nullptr, 0});
            } else if (c != '\r') {
                word += c;
            }
        }
        // A word ends with its span because an atom holds one style; LineBreaker regroups words
        // that touch.
        flush();
    }
    return atoms;
}

// Fills line_ greedily, with width_ the sum of its atoms' widths. Spaces wait in pendingSpaces_
// until the next group shows whether they stay on this line. Run moves the lines out, so an object
// serves for one run, and it keeps references to the font and settings.
class LineBreaker {
public:
    // The half pixel forgives fractional boxes: 100 pixels of text still fit a box 99.6 wide.
    LineBreaker(const Font& font, const TextLayout::Settings& settings)
        : font_(font), settings_(settings), limit_(settings.boxSize.x + 0.5f) {}

    std::vector<std::vector<Atom>> Run(std::vector<Atom> atoms) {
        std::size_t i = 0;
        while (i < atoms.size()) {
            Atom& a = atoms[i];
            if (a.kind == AtomKind::Newline) {
                EndLine(false);
                ++i;
            } else if (a.kind == AtomKind::Space) {
                pendingSpaces_.push_back(a);
                ++i;
            } else {
                std::size_t end = i;
                while (end < atoms.size() &&
                       (atoms[end].kind == AtomKind::Word || atoms[end].kind == AtomKind::Sprite)) {
                    ++end;
                }
                PlaceGroup(std::vector<Atom>(atoms.begin() + static_cast<std::ptrdiff_t>(i),
                                             atoms.begin() + static_cast<std::ptrdiff_t>(end)));
                i = end;
            }
        }
        // Ends the last line even when it is empty, so empty text gives one line and a final
        // newline adds a blank one. Build relies on there being at least one.
        EndLine(false);
        return std::move(lines_);
    }

private:
    // A sprite is scaled to the font's ascent, keeping its proportions: 32 x 16 at an ascent of 12
    // is 24 wide. One without height counts as square.
    float Width(const Atom& a) const {
        if (a.kind == AtomKind::Sprite) {
            Vector2 s = a.sprite->size();
            float h = static_cast<float>(font_.Ascent(settings_.pixelSize));
            return s.y > 0 ? h * s.x / s.y : h;
        }
        return static_cast<float>(font_.MeasureWidth(a.text, a.style, settings_.pixelSize));
    }

    bool Wraps() const { return settings_.wrap == TextLayout::Wrap::Words; }

    // Waiting spaces are dropped with the line they followed. byWrap tells the next line whether
    // it continues a paragraph or starts afresh.
    void EndLine(bool byWrap) {
        lines_.push_back(std::move(line_));
        line_.clear();
        width_ = 0;
        pendingSpaces_.clear();
        startedByWrap_ = byWrap;
    }

    void Append(Atom a) {
        width_ += a.width;
        line_.push_back(std::move(a));
    }

    void PlaceGroup(std::vector<Atom> group) {
        float groupWidth = 0;
        for (auto& a : group) {
            a.width = Width(a);
            groupWidth += a.width;
        }
        float spaces = 0;
        for (auto& s : pendingSpaces_) {
            s.width = Width(s);
            spaces += s.width;
        }
        // With a limit of 100.5, a line of 80, a space of 5 and a group of 20 make 105, so the
        // group moves down. An empty line is not ended, which would leave a blank one above a long
        // word.
        if (Wraps() && !line_.empty() && width_ + spaces + groupWidth > limit_) {
            EndLine(true);
            spaces = 0;
        }
        // Spaces at the start of the text or after a newline are kept as indentation.
        if (!(line_.empty() && startedByWrap_)) {
            for (auto& s : pendingSpaces_) {
                Append(s);
            }
        }
        pendingSpaces_.clear();
        // The group starts a line here, perhaps after indentation, and still does not fit, so
        // moving it down would not help.
        if (Wraps() && width_ + groupWidth > limit_) {
            SplitGroup(group);
            return;
        }
        for (auto& a : group) {
            Append(std::move(a));
        }
    }

    // A word wider than the whole box breaks between characters.
    void SplitGroup(const std::vector<Atom>& group) {
        for (const auto& a : group) {
            if (a.kind == AtomKind::Sprite) {
                if (!line_.empty() && width_ + a.width > limit_) {
                    EndLine(true);
                }
                Append(a);
                continue;
            }
            Atom part = a;
            part.text.clear();
            for (std::size_t i = 0; i < a.text.size();) {
                std::size_t n =
                    std::min(CodepointLength(static_cast<unsigned char>(a.text[i])), a.text.size() - i);
                std::string candidate = part.text + a.text.substr(i, n);
                float w = static_cast<float>(font_.MeasureWidth(candidate, a.style, settings_.pixelSize));
                // The character that overflows is not consumed: the part before it is placed, the
                // line ends and the loop tries it again. On an empty line the first character is
                // accepted however wide, or the loop would never end.
                if (width_ + w > limit_ && !(line_.empty() && part.text.empty())) {
                    if (!part.text.empty()) {
                        part.width = Width(part);
                        Append(part);
                    }
                    EndLine(true);
                    part.text.clear();
                    continue;
                }
                part.text = std::move(candidate);
                i += n;
            }
            if (!part.text.empty()) {
                part.width = Width(part);
                Append(part);
            }
        }
    }

    const Font& font_;
    const TextLayout::Settings& settings_;
    float limit_;
    std::vector<std::vector<Atom>> lines_;
    std::vector<Atom> line_;
    std::vector<Atom> pendingSpaces_;
    float width_ = 0;
    bool startedByWrap_ = false;
};

// which is the value of a Horizontal or Vertical, so both must keep the order start, middle, end.
// Centring rounds down: 15 free gives 7, and -5 gives -3, which starts outside the box.
float AlignOffset(float free, int which) {
    return which == 0 ? 0.0f : (which == 1 ? std::floor(free / 2) : free);
}

}  // namespace

std::vector<TextLayout::Piece> TextLayout::Build(const Font& font, const std::vector<Span>& spans,
                                                 const Settings& settings) {
    auto lines = LineBreaker(font, settings).Run(Tokenize(spans));
    // Spaces left at the end of a line take no room.
    for (auto& line : lines) {
        while (!line.empty() && line.back().kind == AtomKind::Space) {
            line.pop_back();
        }
    }
    // Rounded so lines lie whole pixels apart: 20 times 1.12 gives 22.
    float lineHeight =
        std::round(static_cast<float>(font.LineHeight(settings.pixelSize)) * settings.lineSpacing);
    float textHeight = static_cast<float>(font.Height(settings.pixelSize));
    float ascent = static_cast<float>(font.Ascent(settings.pixelSize));
    // An inline icon is as tall as the ascent, centred on the figures' middle rather than hung
    // from the line's top, which would leave it high beside digits and capitals.
    float iconDrop = std::round((ascent - static_cast<float>(font.FigureHeight(settings.pixelSize))) / 2);
    // The last line needs only the text's height, not a full line step. With steps of 20, text 18
    // high and a box of 58, the third line ends at 58 and is kept.
    if (settings.overflow == Overflow::Truncate) {
        std::size_t fit = 0;
        while (fit < lines.size() &&
               static_cast<float>(fit) * lineHeight + textHeight <= settings.boxSize.y + 0.5f) {
            ++fit;
        }
        lines.resize(fit);
        // Returning here also keeps lines.size() - 1 below from wrapping around.
        if (lines.empty()) {
            return {};
        }
    }
    float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + textHeight;
    float top = AlignOffset(settings.boxSize.y - blockHeight, static_cast<int>(settings.vertical));

    std::vector<Piece> pieces;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        std::vector<Piece> row;
        for (const auto& a : lines[li]) {
            if (a.kind == AtomKind::Sprite) {
                // A sprite always gets a piece of its own, so text on either side of it is not
                // joined.
                row.push_back({"", a.style, a.color, a.sprite, {}, {a.width, ascent}, static_cast<int>(li)});
            } else if (!row.empty() && !row.back().sprite && row.back().style == a.style &&
                       row.back().color == a.color) {
                row.back().text += a.text;
            } else {
                row.push_back({a.text, a.style, a.color, nullptr, {}, {}, static_cast<int>(li)});
            }
        }
        float lineWidth = 0;
        // Measured only once the runs are complete, since alignment needs the width of the text as
        // it will be drawn.
        for (auto& p : row) {
            if (!p.sprite) {
                p.size = {static_cast<float>(font.MeasureWidth(p.text, p.style, settings.pixelSize)),
                          textHeight};
            }
            lineWidth += p.size.x;
        }
        float x = AlignOffset(settings.boxSize.x - lineWidth, static_cast<int>(settings.horizontal));
        // Taken from the line's index, so a blank line yields no pieces but still takes its
        // height.
        float y = top + static_cast<float>(li) * lineHeight;
        for (auto& p : row) {
            p.position = {x, p.sprite ? y + iconDrop : y};
            x += p.size.x;
            pieces.push_back(std::move(p));
        }
    }
    return pieces;
}

}  // namespace tessel
