// The numbers of an operand such as "(1,16)", read by the reader.
#pragma once

#include <algorithm>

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
