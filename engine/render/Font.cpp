/*
 * Wraps SDL_ttf so that one font, regular and bold, can be measured and drawn at any pixel size.
 * Find picks a path through SearchPaths and hands it to Open, which probes the files once before a
 * Font exists. From then on the metrics, MeasureWidth and Rasterize all get their face from
 * Impl::Face, which opens it on first use and keeps it in a map by style and size. A later call to
 * Face may close the handles it gave out before, so each method fetches its face afresh and keeps
 * none.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/platform/Application.h"
#include "engine/render/SurfaceTexture.h"

namespace tessel {

namespace {

constexpr int kProbeSize = 16;
// Sizes kept open at once; text animated through many sizes would otherwise hold them all.
constexpr std::size_t kMaxOpenFaces = 48;

// The error_code overload makes a path that can't be examined count as no file instead of
// throwing, so callers can go on to their next choice.
bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Puts "-Bold" between stem and extension: /usr/share/fonts/TTF/DejaVuSans.ttf gives
// /usr/share/fonts/TTF/DejaVuSans-Bold.ttf.
std::string BoldSibling(const std::string& regularPath) {
    std::filesystem::path p(regularPath);
    return (p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string())).string();
}

std::string Joined(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& p : paths) {
        out += (out.empty() ? "" : ", ") + p;
    }
    return out;
}

// The font file the program's font variable names; empty when it names none or is not set.
std::string FontVariableValue() {
    const std::string variable = Application::identity().fontVariable;
    if (variable.empty()) {
        return "";
    }
    const char* value = std::getenv(variable.c_str());
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return value != nullptr ? value : "";
}

}  // namespace

struct Font::Impl {
    std::string regularPath;
    std::string boldPath;  // empty: the regular face emboldened
    // Mutable because const measuring methods open faces on demand. The map owns its handles: they
    // are closed on eviction or in the destructor.
    mutable std::map<std::pair<Style, int>, TTF_Font*> faces;

    // Faces must be closed before TTF_Quit, which balances the TTF_Init made in Open. SDL_ttf
    // counts these pairs, so other Font objects keep the library running.
    ~Impl() {
        for (auto& [key, face] : faces) {
            TTF_CloseFont(face);
        }
        TTF_Quit();
    }

    // Gives the face for a style and size, or null when the file can't be opened. A failure isn't
    // stored, so the next request tries again. Sizes below 1 share the entry for 1.
    TTF_Font* Face(Style style, int pixelSize) const {
        pixelSize = std::max(pixelSize, 1);
        auto key = std::make_pair(style, pixelSize);
        if (auto it = faces.find(key); it != faces.end()) {
            return it->second;
        }
        // A full map is emptied as a whole rather than by age, which makes every pointer returned
        // earlier dangle. The sizes still in use are simply reopened when next asked for.
        if (faces.size() >= kMaxOpenFaces) {
            for (auto& [k, face] : faces) {
                TTF_CloseFont(face);
            }
            faces.clear();
        }
        bool ownBold = style == Style::Bold && !boldPath.empty();
        TTF_Font* face = TTF_OpenFont(ownBold ? boldPath.c_str() : regularPath.c_str(), pixelSize);
        if (face == nullptr) {
            return nullptr;
        }
        // The style is set on a handle of its own, stored under the Bold key, so the Regular entry
        // of the same file and size stays unemboldened.
        if (style == Style::Bold && !ownBold) {
            TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        }
        faces[key] = face;
        return face;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::string& regularPath, const std::string& boldPath) {
    if (!IsFile(regularPath)) {
        throw NotFound("font not found: tried " + regularPath);
    }
    if (TTF_Init() != 0) {
        throw NotFound(std::string("font not found: the font library did not start: ") + TTF_GetError());
    }
    // From here on Impl owns the TTF_Init above: a throw further down destroys it and so calls
    // TTF_Quit.
    auto impl = std::make_unique<Impl>();
    impl->regularPath = regularPath;
    if (IsFile(boldPath)) {
        impl->boldPath = boldPath;
    } else if (IsFile(BoldSibling(regularPath))) {
        impl->boldPath = BoldSibling(regularPath);
    }
    // Opening at the probe size proves that the file really is a font. The face stays in the map,
    // where HasGlyph finds it again.
    if (impl->Face(Style::Regular, kProbeSize) == nullptr) {
        throw NotFound("font not found: " + regularPath + " is not a font file (" + TTF_GetError() + ")");
    }
    // A bold file that exists but won't open is dropped rather than reported; with the path empty,
    // Face emboldens the regular file instead.
    if (!impl->boldPath.empty() && impl->Face(Style::Bold, kProbeSize) == nullptr) {
        impl->boldPath.clear();
    }
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

// A setting or a font variable yields just that one path, so a wrong one is reported by Find
// instead of being hidden by a system font.
std::vector<std::string> Font::SearchPaths(const std::string& settingPath) {
    if (!settingPath.empty()) {
        return {settingPath};
    }
    if (const std::string env = FontVariableValue(); !env.empty()) {
        return {env};
    }
    std::vector<std::string> folders;
    // The home folder is a fallback for an unset or empty XDG_DATA_HOME; the two are not both
    // searched.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0') {
        folders.push_back(std::string(dataHome) + "/fonts");
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.local/share/fonts");
    }
    folders.insert(folders.end(),
                   {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                    "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts"});
    std::vector<std::string> out;
    for (const auto& f : folders) {
        out.push_back(f + "/DejaVuSans.ttf");
    }
    return out;
}

// The first path that is a file decides: if it turns out not to be a font, Open throws and the
// later paths are not tried.
std::shared_ptr<Font> Font::Find(const std::string& settingPath) {
    auto paths = SearchPaths(settingPath);
    for (const auto& p : paths) {
        if (IsFile(p)) {
            return Open(p);
        }
    }
    const std::string variable = Application::identity().fontVariable;
    std::string hint;
    // The hint depends on where the path came from; an explicit setting gets none, since the tried
    // path already tells the caller what to correct.
    if (settingPath.empty()) {
        if (!FontVariableValue().empty()) {
            hint = " (the file " + variable + " names)";
        } else if (!variable.empty()) {
            hint = " (install fonts-dejavu-core or set " + variable + " to a .ttf file)";
        } else {
            hint = " (install fonts-dejavu-core)";
        }
    }
    throw NotFound("font not found: tried " + Joined(paths) + hint);
}

const std::string& Font::path() const {
    return impl_->regularPath;
}

const std::string& Font::boldPath() const {
    return impl_->boldPath;
}

bool Font::HasGlyph(char32_t codepoint) const {
    TTF_Font* face = impl_->Face(Style::Regular, kProbeSize);
    return face != nullptr && TTF_GlyphIsProvided32(face, static_cast<Uint32>(codepoint)) != 0;
}

int Font::Ascent(int pixelSize) const {
    TTF_Font* face = impl_->Face(Style::Regular, pixelSize);
    return face != nullptr ? TTF_FontAscent(face) : 0;
}

int Font::LineHeight(int pixelSize) const {
    TTF_Font* face = impl_->Face(Style::Regular, pixelSize);
    return face != nullptr ? TTF_FontLineSkip(face) : 0;
}

int Font::Height(int pixelSize) const {
    TTF_Font* face = impl_->Face(Style::Regular, pixelSize);
    return face != nullptr ? TTF_FontHeight(face) : 0;
}

// Uses the top of the digit 0 above the baseline as the height of all figures, and falls back to
// the ascent when the glyph has no metrics.
int Font::FigureHeight(int pixelSize) const {
    TTF_Font* face = impl_->Face(Style::Regular, pixelSize);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (face == nullptr || TTF_GlyphMetrics32(face, U'0', &minX, &maxX, &minY, &maxY, &advance) != 0) {
        return face != nullptr ? TTF_FontAscent(face) : 0;
    }
    return maxY;
}

int Font::MeasureWidth(const std::string& utf8, Style style, int pixelSize) const {
    TTF_Font* face = impl_->Face(style, pixelSize);
    int w = 0;
    int h = 0;
    if (face == nullptr || utf8.empty() || TTF_SizeUTF8(face, utf8.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

std::shared_ptr<Texture2D> Font::Rasterize(const std::string& utf8, Style style, int pixelSize) const {
    TTF_Font* face = impl_->Face(style, pixelSize);
    if (face == nullptr || utf8.empty()) {
        return nullptr;
    }
    // White texels take on whatever vertex colour they are later multiplied by, so one raster
    // serves text of every colour.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return nullptr;
    }
    return TakeSurfaceAsTexture(rendered, utf8);
}

}  // namespace tessel
