// A check that a text given piece by piece is UTF-8, for the readers of files and parts.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <cstring>

namespace quibo::core {

// Tells whether a text given piece by piece is UTF-8 as a whole: every sequence well formed (no
// overlong form, no surrogate, nothing past U+10FFFF) and none cut off at the text's end.
class Utf8Check {
public:
    // Checks the next piece; false at the first byte that UTF-8 does not allow there.
    bool scan(const char* begin, const char* end) {
        const auto* const first = reinterpret_cast<const unsigned char*>(begin);
        const auto* p = first;
        const auto* const e = reinterpret_cast<const unsigned char*>(end);
        while (p < e) {
            if (m_need > 0) {
                if (*p < m_low || *p > m_high) return false;
                ++p;
                --m_need;
                m_low = 0x80;
                m_high = 0xBF;
                continue;
            }
            // Most text is ASCII: eight bytes at a time.
            for (uint64_t word; e - p >= 8; p += 8) {
                std::memcpy(&word, p, sizeof word);
                if (word & 0x8080808080808080ULL) break;
            }
            if (p == e) break;
            const unsigned char lead = *p++;
            if (lead < 0x80) continue;
            m_leadAt = m_offset + (p - 1 - first);
            m_wide = true;
            if (lead >= 0xC2 && lead <= 0xDF) {
                m_need = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                m_need = 2;
                if (lead == 0xE0) m_low = 0xA0;  // overlong
                if (lead == 0xED) m_high = 0x9F; // a surrogate
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                m_need = 3;
                if (lead == 0xF0) m_low = 0x90;  // overlong
                if (lead == 0xF4) m_high = 0x8F; // past U+10FFFF
            } else {
                return false;
            }
        }
        m_offset += end - begin;
        return true;
    }
    // The text so far ends inside a sequence: at the text's end, it is not UTF-8.
    bool open() const { return m_need > 0; }
    // Some byte so far was not ASCII.
    bool wide() const { return m_wide; }
    // Where, from the text's start, the sequence begins that broke the text or was left open.
    qint64 faultAt() const { return m_leadAt; }

private:
    int m_need = 0;                            // continuation bytes still to come
    unsigned char m_low = 0x80, m_high = 0xBF; // the range of the next one
    bool m_wide = false;
    qint64 m_offset = 0; // of the next piece
    qint64 m_leadAt = 0; // of the last sequence begun
};

} // namespace quibo::core
