#include "persistence/json_io.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace orvane {

std::optional<Json> read_json_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "Cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return Json::parse(buffer.str());
    } catch (const std::exception& e) {
        if (error) *error = "Invalid JSON in " + path + ": " + e.what();
        return std::nullopt;
    }
}

std::string dump_json(const Json& value) {
    return value.dump(2, ' ', true, Json::error_handler_t::replace);
}

bool write_text_atomic(const std::string& path, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " " + path + ": " + std::strerror(errno);
        return false;
    };
    std::random_device random;
    const std::string temp = path + ".tmp" + std::to_string(random() % 1000000);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return fail("Cannot write");
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    const int saved_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temp.c_str());
        errno = saved_errno ? saved_errno : EIO;
        return fail("Cannot write");
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int rename_errno = errno;
        std::remove(temp.c_str());
        errno = rename_errno;
        return fail("Cannot replace");
    }
    return true;
}

bool write_json_atomic(const std::string& path, const Json& value, std::string* error, bool trailing_newline) {
    std::string text = dump_json(value);
    if (trailing_newline) text += '\n';
    return write_text_atomic(path, text, error);
}

bool truth(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
    return true;
}

double real_or(const Json& value, double fallback) {
    double out = fallback;
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1.0 : 0.0;
    } else if (value.is_number()) {
        out = value.get<double>();
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        char* end = nullptr;
        errno = 0;
        out = std::strtod(text.c_str(), &end);
        while (end && *end == ' ') ++end;
        if (text.empty() || end == text.c_str() || *end != '\0' || text.find_first_of("xX") != std::string::npos) {
            return fallback;
        }
    } else {
        return fallback;
    }
    return std::isfinite(out) ? out : fallback;
}

long long integer_or(const Json& value, long long fallback) {
    if (value.is_number_integer()) return value.get<long long>();
    const double real = real_or(value, std::nan(""));
    if (!std::isfinite(real) || std::fabs(real) > 9e18) return fallback;
    return static_cast<long long>(std::trunc(real));
}

}  // namespace orvane
