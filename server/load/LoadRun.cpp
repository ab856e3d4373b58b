#include "server/load/LoadRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "server/load/LoopbackConnection.h"

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;

// Texts the service must store exactly as sent.
const std::vector<std::string> kLiteral = {
    "Robert'); DROP TABLE users;--",
    "' OR '1'='1",
    "\" OR \"\"=\"",
    "1; DELETE FROM deliveries WHERE 1=1",
    "$1 ?1 :id @p %s %n",
    "%00 %27 %zz %",
    "a&money=999&b=",
    "=&=&+",
    "\\0\\'\\\"\\\\",
    "<script>alert(1)</script>",
    "NULL",
    "-- /* */",
    "Имя игрока",
    "名前 😀",
    std::string(64, 'x'),
    [] {
        // 32 letters of two bytes each give 64 bytes, the byte length of the 64 x's above, but
        // half as many characters.
        std::string text;
        for (int i = 0; i < 32; ++i) {
            text += "я";
        }
        return text;
    }(),
};

// Values the service must refuse: over the limit, control bytes, and byte runs that are not
// UTF-8 (a stray or cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
const std::vector<std::string> kRefused = {
    std::string(65, 'x'),
    std::string("a\0b", 3),
    "tab\there",
    "\x7f",
    "\xff\xfe",
    "cut \xd1",
    "\xc0\xaf",
    "\xe0\x80\xaf",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\xf8\x88\x80\x80\x80",
};

// Forms, already encoded, that are not a valid request.
const std::vector<std::string> kMalformed = {
    "",
    "action",
    "action=registerUser",
    "action=registerUser&init_version",
    "action=registerUser&init_version=1&init_version=2",
    "action=registerUser&init_version=1&action=getUserData",
    "action=getUserData&id=1",
    "action=nothing&init_version=1",
    "%61ction=registerUser&init_version=1&%",
    "{\"action\":\"registerUser\",\"init_version\":\"1\"}",
    std::string("\0\1\2\3", 4),
};

// A text as a JSON string, for a fault's description.
std::string Quoted(const std::string& text) {
    // The refused texts include bytes that are not UTF-8, on which a strict dump would throw;
    // replacing them keeps the description printable.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// These must match the keys in ReportPairs, because Refused finds the field to spoil by its name.
const char* const kTextFields[] = {"game_version", "username", "platform", "lang", "version"};

// Encodes keys and values, so a text such as "a&money=999&b=" stays one value. The malformed forms
// bypass this on purpose.
std::string Form(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string form;
    for (const auto& [key, value] : pairs) {
        form += (form.empty() ? "" : "&") + LoadRun::Encoded(key) + "=" + LoadRun::Encoded(value);
    }
    return form;
}

std::vector<std::pair<std::string, std::string>> ReportPairs(const PlayerReport& p,
                                                             const std::string& secret) {
    return {{"action", "getUserData"},
            {"id", std::to_string(p.id)},
            {"money", std::to_string(p.money)},
            {"level", std::to_string(p.level)},
            {"tutorial_last", std::to_string(p.tutorialLast)},
            {"game_version", p.gameVersion},
            {"username", p.username},
            {"platform", p.platform},
            {"lang", p.lang},
            {"version", p.version},
            {"secret", secret}};
}

// The answer document of a 200 or 400 envelope; empty when the envelope is not well formed.
std::optional<nlohmann::json> Inner(const WireAnswer& answer, int result) {
    // With exceptions off, a parse error gives a discarded value, which is not an object. The data
    // member is a string that itself holds JSON, as in {"result":1,"data":"{\"id\":7}"}, hence the
    // second parse below.
    const auto envelope = nlohmann::json::parse(answer.body, nullptr, false);
    if (!envelope.is_object() || envelope.size() != 2 || envelope.value("result", -1) != result ||
        !envelope.contains("data") || !envelope["data"].is_string()) {
        return std::nullopt;
    }
    auto inner = nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
    if (inner.is_discarded()) {
        return std::nullopt;
    }
    return inner;
}

class Client {
public:
    Client(const LoadSettings& settings, int index, int requests, Clock::time_point end)
        : settings_(settings),
          index_(index),
          requests_(requests),
          end_(end),
          keepAlive_(index % 2 == 0),
          connection_(settings.ports.empty()
                          ? settings.port
                          : settings.ports[static_cast<std::size_t>(index) % settings.ports.size()],
                      settings.requestLimit) {}

    void Run() {
        PlayerReport player;
        for (int i = 0; i < requests_ && Clock::now() < end_; ++i) {
            // Switches method every two requests, with neighbouring clients opposed: client 0
            // posts requests 0 and 1 and gets 2 and 3, while client 1 does the reverse.
            const bool viaGet = (i / 2 + index_) % 2 == 1;
            // Until a registration succeeds, each request is another attempt, since the other
            // kinds need an id or follow it. After that, each ten requests hold one registration,
            // one refused value, one malformed form and seven reports.
            if (player.id == 0 || i % 10 == 6) {
                Register(viaGet, player, i);
            } else if (i % 10 == 3) {
                Refused(viaGet, player, i);
            } else if (i % 10 == 8) {
                Malformed(viaGet, i);
            } else {
                Report(viaGet, player, i);
            }
        }
        if (player.id != 0) {
            figures.players.push_back(player);
        }
    }

    LoadFigures figures;

private:
    // Sends one request and reads its answer, timing both; empty on no answer (an error).
    std::optional<WireAnswer> Exchange(bool viaGet, const std::string& form, const std::string& what) {
        const auto start = Clock::now();
        // Counted before sending, and the latency below is recorded on failure too, so each
        // request has exactly one latency. The time includes opening the connection.
        ++figures.requests;
        std::optional<WireAnswer> answer;
        if (connection_.Open() && connection_.Send(LoopbackConnection::Request(
                                      viaGet ? "GET" : "POST", settings_.path, form, keepAlive_))) {
            answer = connection_.Read();
        }
        figures.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!keepAlive_) {
            connection_.Close();
        }
        if (!answer) {
            Fault(what + ": no answer");
        }
        return answer;
    }

    // Counts each error but keeps the text of the first 10, so a service that is down does not
    // fill memory with messages.
    void Fault(const std::string& text) {
        ++figures.errors;
        if (figures.faults.size() < 10) {
            figures.faults.push_back("client " + std::to_string(index_) + ": " + text);
        }
    }

    void Register(bool viaGet, PlayerReport& player, int i) {
        const std::string& version = kLiteral[static_cast<std::size_t>(index_ + i) % kLiteral.size()];
        const std::string what = "registerUser " + Quoted(version);
        const auto answer =
            Exchange(viaGet, Form({{"action", "registerUser"}, {"init_version", version}}), what);
        if (!answer) {
            return;
        }
        const auto inner = answer->status == 200 ? Inner(*answer, 1) : std::nullopt;
        // The answer must hold exactly action, id and secret, with an id of at least 1 and a
        // secret of 64 characters.
        if (!inner || inner->size() != 3 || inner->value("action", "") != "registerUser" ||
            !(*inner)["id"].is_number_integer() || (*inner)["id"].get<int64_t>() < 1 ||
            !(*inner)["secret"].is_string() || (*inner)["secret"].get<std::string>().size() != 64) {
            Fault(what + ": " + std::to_string(answer->status) + " " + answer->body);
            return;
        }
        ++figures.registered;
        // The first registration gives the client its player and secret. Later ones are checked
        // and counted, but reports go on under the first id.
        if (player.id == 0) {
            player.id = (*inner)["id"].get<int32_t>();
            secret_ = (*inner)["secret"].get<std::string>();
        }
    }

    void Report(bool viaGet, PlayerReport& player, int i) {
        // The steps are odd and kLiteral has 16 texts, so each field passes through all of them as
        // i grows. For client 0 and i = 2 the entries are 2, 6, 10, 14 and 22 % 16 = 6. An even
        // step would skip half.
        auto text = [&](int step) {
            return kLiteral[static_cast<std::size_t>(index_ + i * step) % kLiteral.size()];
        };
        PlayerReport next = player;
        // Encodes client and request, so stored data can be traced back: client 3 at request 25
        // sends 300025.
        next.money = index_ * 100000 + i;
        next.level = i;
        // Runs downwards to cover negative numbers.
        next.tutorialLast = -i;
        next.gameVersion = text(1);
        next.username = i % 7 == 0 ? std::string() : text(3);
        next.platform = text(5);
        next.lang = text(7);
        next.version = i % 5 == 0 ? std::string() : text(11);
        auto pairs = ReportPairs(next, secret_);
        // For client 2 at request 5 this confirms "6,3".
        if (i % 4 == 1) {
            pairs.emplace_back("confirm", std::to_string(i + 1) + "," + std::to_string(index_ + 1));
        }
        const std::string what = "report " + Quoted(next.username);
        const auto answer = Exchange(viaGet, Form(pairs), what);
        if (!answer) {
            return;
        }
        // The whole answer must match, with no further member, so a delivery reported for this
        // player would count as an error.
        const nlohmann::json expected = {{"action", "getUserData"}, {"id", next.id}};
        const auto inner = answer->status == 200 ? Inner(*answer, 1) : std::nullopt;
        if (!inner || *inner != expected) {
            Fault(what + ": " + std::to_string(answer->status) + " " + answer->body);
            return;
        }
        // Taken over just after a correct answer; after a failure the earlier values remain.
        player = next;
    }

    void Refused(bool viaGet, const PlayerReport& player, int i) {
        const std::string& value = kRefused[static_cast<std::size_t>(index_ + i) % kRefused.size()];
        // Rotates through the five report fields plus one extra slot for init_version. Client 0
        // spoils game_version at request 3 and reaches init_version at request 53, where 5 % 6 =
        // 5.
        const std::size_t field = static_cast<std::size_t>(i / 10 + index_) % (std::size(kTextFields) + 1);
        std::vector<std::pair<std::string, std::string>> pairs;
        if (field == std::size(kTextFields)) {
            pairs = {{"action", "registerUser"}, {"init_version", value}};
        } else {
            // Everything else repeats the last accepted report with the right secret, so the one
            // spoiled field is the reason to refuse. The player is not updated.
            pairs = ReportPairs(player, secret_);
            for (auto& [key, text] : pairs) {
                if (key == kTextFields[field]) {
                    text = value;
                }
            }
        }
        Expect400(viaGet, Form(pairs), "refused value " + Quoted(value));
    }

    void Malformed(bool viaGet, int i) {
        // Successive calls are 10 requests apart and the list has 11 forms, so client 0 takes
        // entries 8, 7, 6 and so on through all of them. A list length sharing a factor with 10
        // would leave some out.
        const std::string& form = kMalformed[static_cast<std::size_t>(index_ + i) % kMalformed.size()];
        // Raw control bytes cannot stand in a request line; they go in a body.
        const bool raw = std::any_of(form.begin(), form.end(), [](char c) { return c >= 0 && c < 0x20; });
        Expect400(viaGet && !raw, form, "malformed form " + Quoted(form));
    }

    void Expect400(bool viaGet, const std::string& form, const std::string& what) {
        const auto answer = Exchange(viaGet, form, what);
        if (!answer) {
            return;
        }
        // Status 400 alone is not enough: the envelope must carry result 0 and an object whose
        // sole member is an error text.
        const auto inner = answer->status == 400 ? Inner(*answer, 0) : std::nullopt;
        if (!inner || !inner->is_object() || inner->size() != 1 || !(*inner)["error"].is_string()) {
            Fault(what + ": " + std::to_string(answer->status) + " " + answer->body);
        }
    }

    // A reference, so the settings must outlive the client; Run joins the threads before it
    // returns.
    const LoadSettings& settings_;
    int index_;
    int requests_;
    Clock::time_point end_;
    bool keepAlive_;
    LoopbackConnection connection_;
    std::string secret_;  // of the client's player
};

// Connections that each send a header line a second and never end their requests.
void SlowClients(const LoadSettings& settings, const std::atomic<bool>& stop) {
    std::vector<std::unique_ptr<LoopbackConnection>> connections;
    for (int i = 0; i < settings.slowClients; ++i) {
        connections.push_back(std::make_unique<LoopbackConnection>(
            settings.port, std::chrono::milliseconds(500), "127.0.1." + std::to_string(1 + i / 50)));
    }
    while (!stop) {
        for (auto& connection : connections) {
            if (!connection->IsOpen()) {
                if (connection->Open()) {
                    connection->Send("POST " + settings.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n");
                }
            } else {
                connection->Send("X-Slow: 1\r\n");
            }
        }
        for (int i = 0; i < 10 && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

// A connection that sends 8 KB header lines without end, connecting again when it is cut off.
void Flood(const LoadSettings& settings, int index, const std::atomic<bool>& stop) {
    LoopbackConnection connection(settings.port, std::chrono::milliseconds(500),
                                  "127.0.2." + std::to_string(1 + index));
    const std::string line = "X-Flood: " + std::string(8192, 'f') + "\r\n";
    while (!stop) {
        if (!connection.IsOpen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!connection.Open() || !connection.Send("GET " + settings.path + " HTTP/1.1\r\n")) {
                continue;
            }
        }
        if (!connection.Send(line)) {
            connection.Close();
        }
    }
}

}  // namespace

// Nearest rank on latencies that must already be sorted, as Run leaves them. Of 5 values, p = 50
// gives ceil(2.5) = 3, the third smallest. The clamp makes p = 0 the smallest, and no latencies
// give 0.
double LoadFigures::Percentile(double p) const {
    if (latencies.empty()) {
        return 0.0;
    }
    const double rank = std::ceil(p / 100.0 * static_cast<double>(latencies.size()));
    const auto at = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(latencies.size())));
    return latencies[at - 1];
}

LoadFigures LoadRun::Run(const LoadSettings& settings) {
    std::atomic<bool> stopHostile{false};
    std::vector<std::thread> hostile;
    if (settings.slowClients > 0) {
        hostile.emplace_back([&] { SlowClients(settings, stopHostile); });
    }
    for (int f = 0; f < settings.floods; ++f) {
        hostile.emplace_back([&, f] { Flood(settings, f, stopHostile); });
    }
    if (!hostile.empty()) {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // let them take their connections
    }
    const auto start = Clock::now();
    const auto end = start + settings.limit;
    std::vector<std::unique_ptr<Client>> clients;
    clients.reserve(static_cast<std::size_t>(settings.clients));
    for (int c = 0; c < settings.clients; ++c) {
        const int share =
            settings.requests / settings.clients + (c < settings.requests % settings.clients ? 1 : 0);
        clients.push_back(std::make_unique<Client>(settings, c, share, end));
    }
    std::vector<std::thread> threads;
    for (auto& client : clients) {
        threads.emplace_back([&client] { client->Run(); });
    }
    LoadFigures all;
    for (std::size_t c = 0; c < clients.size(); ++c) {
        threads[c].join();
        const LoadFigures& one = clients[c]->figures;
        all.requests += one.requests;
        all.errors += one.errors;
        all.registered += one.registered;
        for (const auto& fault : one.faults) {
            if (all.faults.size() < 20) {
                all.faults.push_back(fault);
            }
        }
        all.latencies.insert(all.latencies.end(), one.latencies.begin(), one.latencies.end());
        all.players.insert(all.players.end(), one.players.begin(), one.players.end());
    }
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stopHostile = true;
    for (auto& thread : hostile) {
        thread.join();
    }
    std::sort(all.latencies.begin(), all.latencies.end());
    return all;
}

std::string LoadRun::Encoded(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // isalnum is undefined for negative values other than EOF, and the shift below needs an
        // unsigned byte. "я" becomes %D1%8F, and a space becomes %20 rather than a plus.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace backend
