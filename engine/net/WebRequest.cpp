/*
 * Builds GET and form POST requests and turns the outcome of a transfer into the result the game
 * sees. Get, Post and SetRequestHeader fill a stored transfer; Transfer() then lays the public
 * limits over a copy of it at the moment of sending. On the way back, ToResult sorts the worker's
 * outcome kinds and the HTTP status into the four results.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tessel {

WebRequest WebRequest::Get(std::string url) {
    WebRequest request;
    request.transfer_.method = HttpMethod::Get;
    request.transfer_.url = std::move(url);
    return request;
}

WebRequest WebRequest::Post(std::string url, const Form& form) {
    WebRequest request;
    request.transfer_.method = HttpMethod::Post;
    request.transfer_.url = std::move(url);
    request.transfer_.body = EncodeForm(form);
    request.transfer_.contentType = "application/x-www-form-urlencoded";
    return request;
}

void WebRequest::CheckHeader(const std::string& name, const std::string& value) {
    static const std::string kSeparators = "()<>@,;:\\\"/[]?={} \t";
    const bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // "X-Id" passes, while "X Id" and "X:Id" do not.
        return byte > 0x20 && byte < 0x7F && kSeparators.find(c) == std::string::npos;
    });
    const bool valueOk = std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // A line break in a value would end the header line and start another. Bytes from 0x80 up
        // pass, which the cast to unsigned ensures where char is signed.
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
    if (!nameOk || !valueOk) {
        throw std::invalid_argument("Not a valid request header: " + name);
    }
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    CheckHeader(name, value);
    // A name given twice is stored twice; nothing is replaced.
    transfer_.headers.emplace_back(name, value);
}

HttpTransfer WebRequest::Transfer() const {
    // A copy, so the same request can be sent again and its public fields may change up to each
    // send.
    HttpTransfer transfer = transfer_;
    transfer.timeoutSeconds = timeout;
    transfer.redirectLimit = redirectLimit;
    transfer.expectContinue = useHttpContinue;
    transfer.maxBodyBytes = maxBodyBytes;
    return transfer;
}

WebRequestResult WebRequest::ToResult(HttpOutcome outcome) {
    WebRequestResult result;
    result.responseCode = outcome.statusCode;
    result.error = std::move(outcome.error);
    result.text = std::move(outcome.body);
    switch (outcome.kind) {
        case HttpOutcomeKind::Answered:
            // A 302 that was not followed is a Success; a 404 is a ProtocolError with the error
            // "HTTP/1.1 404", and its body stays readable in text.
            result.result = outcome.statusCode >= 400 ? WebRequestResult::Result::ProtocolError
                                                      : WebRequestResult::Result::Success;
            if (result.result == WebRequestResult::Result::ProtocolError) {
                result.error = "HTTP/1.1 " + std::to_string(outcome.statusCode);
            }
            break;
        case HttpOutcomeKind::BodyTooLarge:
            result.result = WebRequestResult::Result::DataProcessingError;
            // Drops the part received before the limit, so a cut-off body is not taken for a whole
            // one; responseCode stays.
            result.text.clear();
            break;
        // Takes in failed connections, time-outs, other transport errors and aborted transfers;
        // text may hold the part of a body that had arrived.
        default:
            result.result = WebRequestResult::Result::ConnectionError;
            break;
    }
    return result;
}

std::string WebRequest::EscapeURL(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: the byte 0xC3 gives 12 and 3, so "%C3". A literal "+" becomes "%2B"
            // and cannot be confused with a space.
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::string WebRequest::EncodeForm(const Form& form) {
    std::string out;
    for (const auto& [key, value] : form) {
        // Works as a test for the first pair because even an empty key and value add "=". The
        // pairs (a, "1 2") and (b, "&") give "a=1+2&b=%26".
        if (!out.empty()) {
            out += '&';
        }
        out += EscapeURL(key) + "=" + EscapeURL(value);
    }
    return out;
}

}  // namespace tessel
