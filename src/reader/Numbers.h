// The numbers of an operand such as "(1,16)", read by the reader.
#pragma once

#include <algorithm>
#include <cstddef>

// values[0] and values[1] of a token (both 0 for a null token). A run of digits counts once the
// character after it is read: a run that ends the token is not converted. The first number gives
// the first value, every later one the second; a number past the largest int is taken as it.
inline void LDReadNumbers(const char* token, int values[2]) {
    values[0] = 0;
    values[1] = 0;
    if (token == nullptr)
        return;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(token);
    int* out = values;
    for (;;) {
        // The digit test as one comparison: any other character, the zero too, is above 9.
        unsigned digit = *c - unsigned{'0'};
        while (digit > 9) {
            if (*c == '\0')
                return;
            digit = *++c - unsigned{'0'};
        }
        long long value = digit;
        digit = *++c - unsigned{'0'};
        while (digit <= 9) {
            value = std::min(value * 10 + digit, 2147483647LL);
            digit = *++c - unsigned{'0'};
        }
        if (*c == '\0')
            return;
        *out = static_cast<int>(value);
        out = values + 1;
    }
}

// The numbers of a token of the common shape "(a,b)", a and b of one or two digits, as
// LDReadNumbers reads them, found without a branch on each character: true and both values set;
// false (values unchanged) for a token of any other shape. token holds length characters and a
// zero after them.
inline bool LDReadShortNumbers(const char* token, std::size_t length, int values[2]) {
    if (length < 5 || length > 7)
        return false;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(token);
    // t[5] is at most the zero after the token.
    const unsigned d1 = t[1] - unsigned{'0'};
    const unsigned d2 = t[2] - unsigned{'0'};
    const unsigned d3 = t[3] - unsigned{'0'};
    const unsigned d4 = t[4] - unsigned{'0'};
    const unsigned d5 = t[5] - unsigned{'0'};
    // The comma after one digit or after two.
    const bool oneDigitFirst = t[2] == ',';
    const std::size_t comma = oneDigitFirst ? 2 : 3;
    const std::size_t secondDigits = length - 2 - comma;
    const unsigned s1 = oneDigitFirst ? d3 : d4;
    const unsigned s2 = oneDigitFirst ? d4 : d5;
    const bool shape = (t[0] == '(') & (t[length - 1] == ')') & (t[comma] == ',') & (d1 <= 9) &
                       (oneDigitFirst | (d2 <= 9)) & (s1 <= 9) &
                       ((secondDigits == 1) | ((secondDigits == 2) & (s2 <= 9)));
    if (!shape)
        return false;
    values[0] = static_cast<int>(oneDigitFirst ? d1 : d1 * 10 + d2);
    values[1] = static_cast<int>(secondDigits == 1 ? s1 : s1 * 10 + s2);
    return true;
}
