#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Texture2D.h"

namespace tessel {

// A TrueType font in a regular and a bold face, opened at any pixel size on demand.
class Font {
public:
    enum class Style { Regular, Bold };

    // Thrown when no font file could be opened; the message names every path tried.
    class NotFound : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Opens the font at regularPath. The bold face is boldPath, else a "-Bold" file beside the
    // regular one, else the regular face emboldened. Throws NotFound.
    static std::shared_ptr<Font> Open(const std::string& regularPath, const std::string& boldPath = "");
    // The program's font: settingPath when not empty, else the file that the environment variable
    // of Application::identity() names (fontVariable) when set, else DejaVu Sans on
    // the system font paths. Throws NotFound ("font not found: tried ...").
    static std::shared_ptr<Font> Find(const std::string& settingPath = "");
    // The files Find tries, in order.
    static std::vector<std::string> SearchPaths(const std::string& settingPath);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const;
    const std::string& boldPath() const;
    bool HasGlyph(char32_t codepoint) const;

    // Metrics at a size in pixels (the em height).
    int Ascent(int pixelSize) const;
    int LineHeight(int pixelSize) const;
    int Height(int pixelSize) const;
    // How far the figures rise above the baseline: the height an inline icon centres on.
    int FigureHeight(int pixelSize) const;
    int MeasureWidth(const std::string& utf8, Style style, int pixelSize) const;
    // The text in white, its coverage in alpha; Height(pixelSize) rows with the baseline at
    // Ascent(pixelSize). Null for empty text.
    std::shared_ptr<Texture2D> Rasterize(const std::string& utf8, Style style, int pixelSize) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessel
