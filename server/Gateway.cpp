/*
 * Turns one request's name and value pairs into a storage call and a JSON answer. Handle picks the
 * action, Exactly settles which keys are present, and Integer, Text and Confirmed convert the
 * values, each throwing Refusal at the first fault it finds. These checks all run before the
 * storage is called, so a refused request leaves it untouched. The storage receives secrets only
 * as hashes; a newly issued one goes out in plain text in the answer. Handle turns exceptions into
 * statuses at its end, and Envelope wraps each answer.
 */
#include "server/Gateway.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace backend {

namespace {

// A refused request: its reason goes into the answer.
struct Refusal {
    std::string reason;
};

// The envelope: "result" and "data", the answer document as a JSON string. A refusal may quote a
// parameter's name that is not UTF-8; its bad bytes are replaced rather than failing the answer.
std::string Envelope(int result, const nlohmann::json& document) {
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    // The document is dumped to text, and that text is dumped again as a string value, so a client
    // parses twice: an unknown action gives {"data":"{\"error\":\"unknown action\"}","result":0}.
    return nlohmann::json{{"result", result}, {"data", document.dump(-1, ' ', false, replace)}}.dump(
        -1, ' ', false, replace);
}

// Reads a decimal integer that fills the whole value and lies from least to most. The key must be
// in the map, which Exactly ensures for required ones, or at() throws. from_chars skips no blanks
// and takes no plus sign; "12x" stops before the x and is refused, and "2147483648" overflows
// int32_t and is refused too.
template <typename T>
T Integer(const std::map<std::string, std::string>& values, const std::string& key, T least, T most) {
    const std::string& text = values.at(key);
    T number{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || number < least ||
        number > most) {
        throw Refusal{"'" + key + "' must be an integer from " + std::to_string(least) + " to " +
                      std::to_string(most)};
    }
    return number;
}

// Length of the well-formed UTF-8 sequence at text[i] that is not a control character, or 0. Overlong
// forms, surrogates and values past U+10FFFF are not UTF-8 (PostgreSQL refuses them).
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    }
    // 80 to BF cannot start a sequence, C0 and C1 could only start overlong forms, and F5 upwards
    // would pass U+10FFFF, so these leads get length 0.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A continuation byte has 10 as its top bits: for C3 A9, A9 >> 6 is 2, so the pair counts
        // as one character of length 2.
        if ((byte(k) >> 6) != 0x2) {
            return 0;
        }
    }
    // The second byte's range where the lead alone does not settle it.
    const unsigned char second = byte(1);
    // E0 80 80 would be an overlong form, ED A0 80 the surrogate U+D800, F0 80 80 80 overlong
    // again, and F4 90 80 80 the value U+110000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

// Valid UTF-8 without control characters, at most kMaxTextLength bytes.
std::string Text(const std::map<std::string, std::string>& values, const std::string& key, bool mayBeEmpty) {
    const std::string& text = values.at(key);
    if (text.size() > Gateway::kMaxTextLength || (!mayBeEmpty && text.empty())) {
        throw Refusal{"'" + key + "' must be 1 to " + std::to_string(Gateway::kMaxTextLength) + " bytes"};
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0) {
            throw Refusal{"'" + key + "' must be UTF-8 text without control characters"};
        }
        i += length;
    }
    return text;
}

// Reads delivery numbers of at least 1, dropping repeats but keeping the order of first
// appearance: "3,5,3" gives 3 and 5. An empty text, an empty piece or a trailing comma is refused,
// because each piece must hold a number.
std::vector<int64_t> Confirmed(const std::string& text) {
    std::vector<int64_t> numbers;
    std::set<int64_t> seen;
    std::size_t start = 0;
    while (true) {
        // After the last comma find gives npos, which min turns into the end of the text.
        const std::size_t end = std::min(text.find(',', start), text.size());
        int64_t number = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, number);
        if (end == start || ec != std::errc() || ptr != text.data() + end || number < 1) {
            throw Refusal{"'confirm' must be delivery numbers separated by commas"};
        }
        if (seen.insert(number).second) {
            numbers.push_back(number);
        }
        // Checked inside the loop, so reading stops at the first distinct number over the limit;
        // repeats do not count towards it.
        if (numbers.size() > Gateway::kMaxConfirmed) {
            throw Refusal{"'confirm' may carry at most " + std::to_string(Gateway::kMaxConfirmed) +
                          " numbers"};
        }
        if (end == text.size()) {
            return numbers;
        }
        start = end + 1;
    }
}

// Two lowercase digits a byte, high half first: A7 becomes "a7". 32 bytes thus give the 64 digits
// Handle expects of a secret.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// A new player's secret: 32 bytes from the system's secure generator, in hex.
std::string NewSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw StorageError("no random bytes for a secret");
    }
    return Hex(bytes, sizeof bytes);
}

// What the storage keeps of a secret: its SHA-256, in hex.
std::string SecretHash(const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The hash is taken over the secret's hex text, not over the bytes behind it, so Handle can
    // hash what a client sends as it stands.
    if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw StorageError("SHA-256 failed");
    }
    return Hex(digest, size);
}

// The keys, all present and no others.
std::map<std::string, std::string> Exactly(const Gateway::Parameters& parameters,
                                           const std::set<std::string>& required,
                                           const std::set<std::string>& optional) {
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : parameters) {
        if (required.count(key) == 0 && optional.count(key) == 0) {
            // The name can be of any length, so it is cut; a cut through a UTF-8 sequence is
            // mended by the replacement in Envelope.
            throw Refusal{"unknown parameter '" + key.substr(0, Gateway::kMaxTextLength) + "'"};
        }
        if (!values.emplace(key, value).second) {
            throw Refusal{"parameter '" + key + "' given twice"};
        }
    }
    for (const auto& key : required) {
        if (values.count(key) == 0) {
            throw Refusal{"missing parameter '" + key + "'"};
        }
    }
    return values;
}

}  // namespace

GatewayAnswer Gateway::Handle(const Parameters& parameters, const std::optional<std::string>& secretHeader) {
    try {
        std::optional<std::string> action;
        for (const auto& [key, value] : parameters) {
            if (key == "action") {
                // With several actions the last one wins here, but Exactly then refuses the
                // repeated key.
                action = value;
            }
        }
        if (action == "registerUser") {
            const auto values = Exactly(parameters, {"action", "init_version"}, {});
            const std::string initVersion = Text(values, "init_version", false);
            const std::string secret = NewSecret();
            const int32_t id = storage_.RegisterUser(initVersion, SecretHash(secret));
            return {200, Envelope(1, {{"action", "registerUser"}, {"id", id}, {"secret", secret}})};
        }
        if (action == "getUserData") {
            const auto values = Exactly(parameters,
                                        {"action", "id", "money", "level", "tutorial_last", "game_version",
                                         "username", "platform", "lang", "version"},
                                        {"confirm", "secret"});
            constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
            constexpr int32_t highest = std::numeric_limits<int32_t>::max();
            PlayerReport report;
            report.id = Integer<int32_t>(values, "id", 1, highest);
            report.money = Integer<int32_t>(values, "money", lowest, highest);
            report.level = Integer<int32_t>(values, "level", lowest, highest);
            report.tutorialLast = Integer<int32_t>(values, "tutorial_last", lowest, highest);
            report.gameVersion = Text(values, "game_version", true);
            report.username = Text(values, "username", true);
            report.platform = Text(values, "platform", false);
            report.lang = Text(values, "lang", false);
            report.version = Text(values, "version", true);
            // A missing 'confirm' means nothing to confirm, whereas one that is present but empty
            // is refused by Confirmed.
            const auto confirm = values.find("confirm");
            const std::vector<int64_t> confirmed =
                confirm != values.end() ? Confirmed(confirm->second) : std::vector<int64_t>{};
            std::optional<std::string> secret = secretHeader;
            if (const auto given = values.find("secret"); given != values.end()) {
                // The header and the parameter are alternatives; giving both is refused even when
                // they are equal.
                if (secret) {
                    throw Refusal{"the secret is given twice"};
                }
                secret = given->second;
            }
            if (secret) {
                // Uppercase digits are refused as well: the hash depends on the exact text, so a
                // secret has one spelling.
                if (secret->size() != kSecretLength ||
                    secret->find_first_not_of("0123456789abcdef") != std::string::npos) {
                    throw Refusal{"'secret' must be " + std::to_string(kSecretLength) + " hex digits"};
                }
                report.secretHash = SecretHash(*secret);
            }
            // Made for every report, because only the storage's answer tells whether this player
            // is due one; when secretIssued is false it is dropped unsent.
            const std::string issued = NewSecret();
            const ReportAnswer stored = storage_.ReportUser(report, confirmed, SecretHash(issued));
            const std::optional<Delivery>& delivery = stored.delivery;
            nlohmann::json answer = {{"action", "getUserData"}, {"id", report.id}};
            if (stored.secretIssued) {
                answer["secret"] = issued;
            }
            if (delivery) {
                answer["delivery"] = {{"money", delivery->money}, {"number", delivery->number}};
            }
            return {200, Envelope(1, answer)};
        }
        throw Refusal{action ? "unknown action" : "missing parameter 'action'"};
    } catch (const SecretMismatch&) {
        return {403, Envelope(0, {{"error", "wrong secret"}})};
    } catch (const UnknownPlayer&) {
        return {403, Envelope(0, {{"error", "unknown player"}})};
    } catch (const Refusal& refusal) {
        // Refusal does not derive from std::exception, so it needs a handler of its own.
        return {400, Envelope(0, {{"error", refusal.reason}})};
    } catch (const std::exception& e) {
        // The detail goes to the server's error output; the client gets only a general reason.
        std::fprintf(stderr, "cardrow-backend: %s\n", e.what());
        return {500, Envelope(0, {{"error", "storage failure"}})};
    }
}

}  // namespace backend
