#pragma once

#include <string>
#include <vector>

namespace l10ngen {

// A tab-separated UTF-8 text table as the sources keep it:
// - lines starting with '#' are comments, empty lines are skipped;
// - the first other line is the header, every later one a row with exactly as many fields;
// - inside a field "\n", "\t" and "\\" stand for a line break, a tab and a backslash.
// Any other fault (bad UTF-8, control characters, a stray backslash, a wrong field count) throws
// SourceError naming the file and line.
class TsvTable {
public:
    struct Row {
        int line = 0;
        std::vector<std::string> fields;
    };

    static TsvTable Read(const std::string& path);
    // Parses text as if it were the content of the file named path.
    static TsvTable Parse(const std::string& path, const std::string& text);

    const std::string& Path() const { return path_; }
    int HeaderLine() const { return headerLine_; }
    const std::vector<std::string>& Header() const { return header_; }
    const std::vector<Row>& Rows() const { return rows_; }

private:
    std::string path_;
    int headerLine_ = 0;
    std::vector<std::string> header_;
    std::vector<Row> rows_;
};

}  // namespace l10ngen
