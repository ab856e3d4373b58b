/*
 * Reads a UTF-8 text file of tab-separated fields into a header and rows that remember their line
 * numbers for later messages. Read loads the whole file and hands it to Parse, which cuts it into
 * lines, skips blank and comment lines and lets SplitFields separate and unescape the rest. The
 * first line left is the header, and it fixes the field count for the rows.
 */
#include "tools/l10ngen/TsvTable.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/TextCodes.h"
#include "tools/l10ngen/SourceError.h"

namespace l10ngen {

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not well formed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    char32_t code = 0;
    std::size_t length = 0;
    return tessel::DecodeUtf8(text, i, code, length) ? length : 0;
}

std::vector<std::string> SplitFields(const std::string& path, int lineNumber, std::string_view line) {
    // Starting with one field makes a line without tabs a single field, and a trailing tab yields
    // an empty last one.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
            ++i;
        } else if (c == '\\') {
            // A backslash at the end of the line gives '\0' here and so falls through to the
            // error.
            const char escaped = i + 1 < line.size() ? line[i + 1] : '\0';
            if (escaped == 'n') {
                fields.back() += '\n';
            } else if (escaped == 't') {
                fields.back() += '\t';
            } else if (escaped == '\\') {
                fields.back() += '\\';
            } else {
                throw SourceError(
                    path, lineNumber,
                    "a backslash must start \\n, \\t or \\\\ (column " + std::to_string(i + 1) + ")");
            }
            i += 2;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // The test casts to unsigned char because a signed char would make UTF-8 bytes from
            // 0x80 up negative and thus control characters. Columns count bytes, not characters.
            throw SourceError(path, lineNumber,
                              "control character in the text (column " + std::to_string(i + 1) + ")");
        } else {
            const std::size_t length = Utf8SequenceLength(line, i);
            if (length == 0) {
                throw SourceError(path, lineNumber, "not valid UTF-8 (column " + std::to_string(i + 1) + ")");
            }
            fields.back().append(line.substr(i, length));
            i += length;
        }
    }
    return fields;
}

}  // namespace

TsvTable TsvTable::Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw SourceError(path, 0, "cannot open the file");
    }
    std::ostringstream content;
    // Copying an empty file marks content as failed, not file, so it passes the check below and
    // ends in Parse as "no header line".
    content << file.rdbuf();
    if (file.bad()) {
        throw SourceError(path, 0, "cannot read the file");
    }
    return Parse(path, content.str());
}

TsvTable TsvTable::Parse(const std::string& path, const std::string& text) {
    TsvTable table;
    table.path_ = path;
    std::string_view rest = text;
    // A byte order mark left in place would become part of the first column's name.
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    int lineNumber = 0;
    while (!rest.empty()) {
        // Counted before lines are skipped, so that messages match the file as an editor shows it.
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Runs after the carriage return is cut, so blank lines with Windows endings count as
        // empty.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto fields = SplitFields(path, lineNumber, line);
        // Zero doubles as "no header yet", which works because line numbers start at 1.
        if (table.headerLine_ == 0) {
            table.headerLine_ = lineNumber;
            table.header_ = std::move(fields);
            continue;
        }
        // The readers in L10nSources.cpp index fields by header position without a check and
        // depend on this.
        if (fields.size() != table.header_.size()) {
            throw SourceError(path, lineNumber,
                              "expected " + std::to_string(table.header_.size()) +
                                  " tab-separated fields, found " + std::to_string(fields.size()));
        }
        table.rows_.push_back(Row{lineNumber, std::move(fields)});
    }
    if (table.headerLine_ == 0) {
        throw SourceError(path, 0, "no header line");
    }
    return table;
}

}  // namespace l10ngen
