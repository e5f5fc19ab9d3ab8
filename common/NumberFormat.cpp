#include "common/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

struct Pattern {
    QChar sign;           // '-', '+' or none
    int integerZeros = 0; // "0" places before the point
    int decimals = 0;     // places after the point
    int decimalZeros = 0; // "0" places after the point
};

Pattern parsePattern(QStringView text) {
    Pattern p;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        p.sign = text[i++];
    }
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u'#' || c == u'0') {
            if (afterPoint) {
                ++p.decimals;
                p.decimalZeros += c == u'0';
            } else {
                p.integerZeros += c == u'0';
            }
        } else {
            throw std::invalid_argument("unsupported number pattern: " + text.toString().toStdString());
        }
    }
    return p;
}

// True when |value| lies exactly halfway between two numbers of `decimals`
// decimals. Writing |value| = M * 2^E with M odd, value * 2 * 10^d equals
// M * 5^d * 2^(E + 1 + d), whose odd factor M * 5^d makes it an odd integer
// exactly when E + 1 + d is 0.
bool isExactHalf(double value, int decimals) {
    if (value == 0 || !std::isfinite(value)) {
        return false;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64 - 11));
    exponent -= 64 - 11;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    return exponent == -(decimals + 1);
}

// Adds one unit in the last place of a string of decimal digits and a point.
void incrementLastDigit(std::string& digits) {
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') {
            continue;
        }
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// |value| rounded to `decimals` decimals, halves away from zero, as plain
// digits with a point when decimals > 0.
std::string roundedDigits(double value, int decimals) {
    const double magnitude = std::fabs(value);
    const bool half = isExactHalf(magnitude, decimals);
    // An exact half has exactly decimals + 1 decimals, so printing one more
    // place shows it exactly; it is then rounded up by hand.
    const int places = half ? decimals + 1 : decimals;
    std::string digits(std::numeric_limits<double>::max_exponent10 + places + 8, '\0');
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude,
                                      std::chars_format::fixed, places);
    digits.resize(static_cast<std::size_t>(result.ptr - digits.data()));
    if (half) {
        digits.pop_back(); // the final 5
        if (!digits.empty() && digits.back() == '.') {
            digits.pop_back();
        }
        incrementLastDigit(digits);
    }
    return digits;
}

} // namespace

QString FormatNumber(double value, QStringView patternText) {
    const Pattern pattern = parsePattern(patternText);
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }

    const std::string digits = roundedDigits(value, pattern.decimals);
    const auto point = digits.find('.');
    std::string integerPart = digits.substr(0, point);
    std::string fractionPart = point == std::string::npos ? std::string() : digits.substr(point + 1);

    const bool isZero = integerPart.find_first_not_of('0') == std::string::npos &&
                        fractionPart.find_first_not_of('0') == std::string::npos;

    integerPart.erase(0, integerPart.find_first_not_of('0'));
    if (integerPart.size() < static_cast<std::size_t>(pattern.integerZeros)) {
        integerPart.insert(0, pattern.integerZeros - integerPart.size(), '0');
    }
    while (fractionPart.size() > static_cast<std::size_t>(pattern.decimalZeros) &&
           fractionPart.back() == '0') {
        fractionPart.pop_back();
    }

    std::string text;
    if (value < 0 && !isZero) {
        text += '-';
    } else if (pattern.sign == u'+') {
        text += '+';
    }
    text += integerPart;
    if (!fractionPart.empty()) {
        text += '.';
        text += fractionPart;
    }
    return QString::fromLatin1(text);
}

double TextToNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const auto isDigit = [&](qsizetype at) {
        return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
    };

    std::string number;
    // The power of ten just above the leading significant digit, before the
    // exponent: 2 for "12.5", 0 for "0.5", -3 for "0.0005". It tells a number
    // too large for a double from one too small when the reading overflows.
    long long magnitude = 0;
    bool significant = false;
    for (; isDigit(i); ++i) {
        number += char(text[i].unicode());
        significant = significant || text[i] != u'0';
        magnitude += significant;
    }
    bool anyDigit = !number.empty();
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; isDigit(i); ++i) {
            number += char(text[i].unicode());
            anyDigit = true;
            if (!significant && text[i] == u'0') {
                --magnitude;
            }
            significant = significant || text[i] != u'0';
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            ++j;
        }
        if (isDigit(j)) {
            std::string exponentText;
            for (qsizetype k = i + 1; k < j || isDigit(k); ++k) {
                exponentText += char(text[k].unicode());
            }
            number += 'e';
            number += exponentText;
            // Any exponent beyond this bound outweighs every run of zeros a
            // text can hold, and the sum with the magnitude cannot overflow.
            constexpr long long bound = 1LL << 48;
            exponent = std::clamp(std::strtoll(exponentText.c_str(), nullptr, 10), -bound, bound);
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double: infinity when the number is large, 0 when tiny.
        value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::int64_t TruncateToInteger(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact as a double; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::int64_t TextToInteger(QStringView text) {
    return TruncateToInteger(TextToNumber(text));
}
