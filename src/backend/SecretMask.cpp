/*
 * Copies the text in pieces, replacing the hex digits that follow each key: "secret=ab12&x=1"
 * becomes "secret=***&x=1".
 */
#include "backend/SecretMask.h"

#include <cctype>

std::string MaskSecrets(const std::string& text) {
    static const std::string kKey = "secret";
    std::string masked;
    std::size_t done = 0;
    for (std::size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + kKey.size())) {
        // Between the key and its value: '=' of a form, or '":"' of JSON, with its escapes.
        std::size_t start = at + kKey.size();
        // Six characters are enough for the escaped JSON separator \":\" plus one space.
        while (start < text.size() && start - at - kKey.size() < 6 &&
               (text[start] == '=' || text[start] == ':' || text[start] == '"' || text[start] == '\\' ||
                text[start] == ' ')) {
            ++start;
        }
        std::size_t end = start;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])) != 0) {
            ++end;
        }
        // Without a separator or a hex digit nothing is replaced; done stays put, so a later
        // append copies this stretch.
        if (end == start || start == at + kKey.size()) {
            continue;
        }
        masked.append(text, done, start - done);
        masked += "***";
        done = end;
    }
    masked.append(text, done, std::string::npos);
    return masked;
}
