#include "engine/render/TextureFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/SurfaceTexture.h"

namespace tessel {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// The PNG's pixels decoded straight into one buffer, so a large sheet is held
// once while it loads rather than twice (SDL2_image's surface and the copy);
// empty with error set when libpng cannot, or when the image is not width x
// height.
std::vector<uint8_t> DecodePng(const std::string& path, int width, int height, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (png_image_begin_read_from_file(&image, path.c_str()) != 0) {
        if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
            png_image_free(&image);
            SetError(error, "cannot read image " + path + ": it is no longer " + std::to_string(width) + "x" +
                                std::to_string(height));
            return pixels;
        }
        // 8 bits a channel, straight alpha, as SDL2_image gives them.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0) {
            return pixels;
        }
        pixels = {};
    }
    SetError(error, "cannot read image " + path + ": " + image.message);
    png_image_free(&image);
    return pixels;
}

// How one axis of a picture shrinks: each source pixel covers [i * scale, (i +
// 1) * scale) of the smaller one, so it adds to at most two of its pixels.
struct Split {
    int first;
    float firstWeight;  // the rest goes to first + 1
};

std::vector<Split> Splits(int from, int to) {
    std::vector<Split> out(static_cast<std::size_t>(from));
    const double scale = static_cast<double>(to) / from;
    for (int i = 0; i < from; ++i) {
        const double a = i * scale;
        const double b = (i + 1) * scale;
        const int first = std::min(static_cast<int>(a), to - 1);
        const double inFirst = std::min(b, static_cast<double>(first + 1)) - a;
        out[static_cast<std::size_t>(i)] = {first, static_cast<float>(inFirst)};
    }
    return out;
}

// Averages a picture down row by row, each pixel of the result the mean of the
// source area it covers, weighted by alpha so that transparent texels lend no
// colour to the edges. A source row adds to at most two rows of the result, so
// only those two are summed at a time.
class Shrinker {
public:
    Shrinker(int fromWidth, int fromHeight, int width, int height)
        : columns_(Splits(fromWidth, width)),
          rows_(Splits(fromHeight, height)),
          width_(width),
          height_(height),
          rx_(static_cast<float>(width) / static_cast<float>(fromWidth)),
          ry_(static_cast<float>(height) / static_cast<float>(fromHeight)),
          sums_{std::vector<float>(static_cast<std::size_t>(width) * 4),
                std::vector<float>(static_cast<std::size_t>(width) * 4)},
          out_(static_cast<std::size_t>(width) * height * 4) {}

    // The source's rows in order, RGBA.
    void AddRow(const uint8_t* row, int y) {
        const Split& r = rows_[static_cast<std::size_t>(y)];
        while (r.first > top_) {
            Emit();
        }
        for (std::size_t x = 0; x < columns_.size(); ++x) {
            const Split& c = columns_[x];
            const uint8_t* p = row + x * 4;
            Add(0, c.first, c.firstWeight * r.firstWeight, p);
            Add(0, c.first + 1, (rx_ - c.firstWeight) * r.firstWeight, p);
            Add(1, c.first, c.firstWeight * (ry_ - r.firstWeight), p);
            Add(1, c.first + 1, (rx_ - c.firstWeight) * (ry_ - r.firstWeight), p);
        }
    }

    std::vector<uint8_t> Finish() {
        while (top_ < height_) {
            Emit();
        }
        return std::move(out_);
    }

private:
    void Add(int slot, int x, float w, const uint8_t* p) {
        if (w <= 0 || x >= width_) {
            return;
        }
        float* o = &sums_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(x) * 4];
        const float a = w * p[3];
        o[0] += a * p[0];
        o[1] += a * p[1];
        o[2] += a * p[2];
        o[3] += a;
    }
    // The top row of the two is complete: written out, and the next one moves up.
    void Emit() {
        if (top_ < height_) {
            uint8_t* o = &out_[static_cast<std::size_t>(top_) * width_ * 4];
            const std::vector<float>& sum = sums_[0];
            for (std::size_t i = 0; i < sum.size(); i += 4) {
                const float a = sum[i + 3];
                for (std::size_t k = 0; k < 3; ++k) {
                    o[i + k] =
                        a > 0 ? static_cast<uint8_t>(std::clamp(std::lround(sum[i + k] / a), 0L, 255L)) : 0;
                }
                o[i + 3] = static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L));
            }
        }
        std::swap(sums_[0], sums_[1]);
        std::fill(sums_[1].begin(), sums_[1].end(), 0.0f);
        ++top_;
    }

    std::vector<Split> columns_;
    std::vector<Split> rows_;
    int width_;
    int height_;
    float rx_;
    float ry_;
    std::array<std::vector<float>, 2> sums_;
    std::vector<uint8_t> out_;
    int top_ = 0;
};

using RowSink = void (*)(void* context, const uint8_t* row, int y);

// Reads the PNG's rows in order as RGBA into the sink, without holding the
// picture: false when it cannot (an interlaced file, which comes in passes, or
// a broken one). Kept free of objects with destructors: libpng reports an error
// by jumping back to the setjmp.
bool ReadPngRows(FILE* file, int width, int height, uint8_t* row, RowSink sink, void* context) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const bool inPasses = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (inPasses || static_cast<int>(png_get_image_width(png, info)) != width ||
        static_cast<int>(png_get_image_height(png, info)) != height ||
        png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        sink(context, row, y);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The PNG decoded straight to width x height (smaller than its own), a few rows
// at a time; empty with error set when it cannot be read.
std::vector<uint8_t> DecodePngShrunk(const std::string& path, int fromWidth, int fromHeight, int width,
                                     int height, std::string* error) {
    Shrinker shrinker(fromWidth, fromHeight, width, height);
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::vector<uint8_t> row(static_cast<std::size_t>(fromWidth) * 4);
        const bool read = ReadPngRows(
            file, fromWidth, fromHeight, row.data(),
            [](void* context, const uint8_t* pixels, int y) {
                static_cast<Shrinker*>(context)->AddRow(pixels, y);
            },
            &shrinker);
        std::fclose(file);
        if (read) {
            return shrinker.Finish();
        }
    }
    // An interlaced file comes in passes: decoded whole, then shrunk.
    auto pixels = DecodePng(path, fromWidth, fromHeight, error);
    if (pixels.empty()) {
        return pixels;
    }
    Shrinker whole(fromWidth, fromHeight, width, height);
    for (int y = 0; y < fromHeight; ++y) {
        whole.AddRow(&pixels[static_cast<std::size_t>(y) * fromWidth * 4], y);
    }
    return whole.Finish();
}

// The PNG's size, read from its header; false when the file is no PNG libpng
// reads.
bool PngSize(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const bool ok = png_image_begin_read_from_file(&image, path.c_str()) != 0;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return ok && width > 0 && height > 0;
}

}  // namespace

std::shared_ptr<Texture2D> TextureFile::Open(const std::string& path, std::string* error) {
    int width = 0;
    int height = 0;
    if (!PngSize(path, width, height)) {
        return Load(path, error);
    }
    auto texture = std::make_shared<Texture2D>();
    texture->name = std::filesystem::path(path).stem().string();
    texture->width = width;
    texture->height = height;
    texture->source = [path, width, height] {
        std::string problem;
        auto pixels = DecodePng(path, width, height, &problem);
        if (pixels.empty()) {
            Debug::LogError(problem);
        }
        return pixels;
    };
    texture->scaledSource = [path, width, height](int toWidth, int toHeight) {
        std::string problem;
        auto pixels = toWidth >= width && toHeight >= height
                          ? DecodePng(path, width, height, &problem)
                          : DecodePngShrunk(path, width, height, std::min(toWidth, width),
                                            std::min(toHeight, height), &problem);
        if (pixels.empty()) {
            Debug::LogError(problem);
        }
        return pixels;
    };
    return texture;
}

std::shared_ptr<Texture2D> TextureFile::Load(const std::string& path, std::string* error) {
    int width = 0;
    int height = 0;
    if (PngSize(path, width, height)) {
        auto pixels = DecodePng(path, width, height, error);
        if (pixels.empty()) {
            return nullptr;
        }
        auto texture = std::make_shared<Texture2D>();
        texture->name = std::filesystem::path(path).stem().string();
        texture->width = width;
        texture->height = height;
        texture->pixels = std::move(pixels);
        return texture;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        SetError(error, "cannot read image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto texture = TakeSurfaceAsTexture(loaded, std::filesystem::path(path).stem().string());
    if (texture == nullptr) {
        SetError(error, "cannot convert image " + path + ": " + SDL_GetError());
    }
    return texture;
}

namespace {

// Kept free of objects with destructors: libpng reports an error by jumping
// back to the setjmp.
bool WritePng(const uint8_t* pixels, int width, int height, FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // zlib's fastest level: the default spends most of a screenshot's time in
    // deflate for files about a fifth smaller.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool TextureFile::SavePng(const Texture2D& texture, const std::string& path, std::string* error) {
    if (texture.width <= 0 || texture.height <= 0 || !texture.Decode()) {
        SetError(error, "cannot write " + path + ": the image is empty");
        return false;
    }
    return SavePng(texture.pixels, texture.pixelWidth(), texture.pixelHeight(), path, error);
}

bool TextureFile::SavePng(std::span<const uint8_t> pixels, int width, int height, const std::string& path,
                          std::string* error) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height * 4) {
        SetError(error, "cannot write " + path + ": the image is empty");
        return false;
    }
    // Written beside the target and renamed over it, so a failed write leaves no
    // half file.
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        SetError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WritePng(pixels.data(), width, height, file);
    std::string reason = ok ? "" : "the PNG could not be encoded";
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            reason = ec.message();
            ok = false;
        }
    }
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        SetError(error, "cannot write " + path + ": " + reason);
    }
    return ok;
}

}  // namespace tessel
