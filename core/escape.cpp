#include "core/escape.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VORNHALT_ESCAPE_SSE2 1
#endif

namespace vornhalt::core {
namespace {

// Bytes each input byte turns into: 1 for every byte but the five.
constexpr std::array<std::uint8_t, 256> outputLength = [] {
    std::array<std::uint8_t, 256> lengths{};
    for (auto& length : lengths) length = 1;
    lengths['&'] = 5;
    lengths['\''] = 5;
    lengths['<'] = 4;
    lengths['>'] = 4;
    lengths['"'] = 5;
    return lengths;
}();

// The first four bytes of each replacement; every replacement ends with ';', which is written
// at its last position (for the four-byte ones it lands on the ';' already there). This keeps
// the write to exactly the replacement's length, so nothing is written past the result's end.
constexpr char replacementHead(unsigned char c, int i) {
    const char* head = c == '&' ? "&amp" : c == '\'' ? "&#39" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&#34";
    return head[i];
}

constexpr std::array<std::array<char, 4>, 256> replacementHeads = [] {
    std::array<std::array<char, 4>, 256> heads{};
    for (const unsigned char c : std::array<unsigned char, 5>{0x26, 0x27, 0x3C, 0x3E, 0x22})  // & ' < > "
        for (int i = 0; i < 4; ++i) heads[c][static_cast<std::size_t>(i)] = replacementHead(c, i);
    return heads;
}();

inline char* writeReplacement(char* out, unsigned char c) {
    const std::size_t length = outputLength[c];
    std::memcpy(out, replacementHeads[c].data(), 4);
    out[length - 1] = ';';
    return out + length;
}

std::size_t escapedSizeScalar(const unsigned char* in, const unsigned char* end) {
    std::size_t size = 0;
    for (; in != end; ++in) size += outputLength[*in];
    return size;
}

// Writes the escaped text of [in, end) at out byte by byte; returns the end of what it wrote.
char* escapeScalarInto(const unsigned char* in, const unsigned char* end, char* out) {
    for (; in != end; ++in) {
        const unsigned char c = *in;
        if (outputLength[c] == 1)
            *out++ = static_cast<char>(c);
        else
            out = writeReplacement(out, c);
    }
    return out;
}

#ifdef VORNHALT_ESCAPE_SSE2

// The five characters in three comparisons: & and ' are 0x26 and 0x27 (one bit apart),
// < and > are 0x3C and 0x3E (one bit apart), " is 0x22.
struct SpecialMasks {
    __m128i plusFour;   // & ' "
    __m128i plusThree;  // < >
};

inline SpecialMasks specialMasks(__m128i v) {
    const __m128i ampOrApos = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x01)), _mm_set1_epi8(0x27));
    const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x22));
    const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x3E));
    return {_mm_or_si128(ampOrApos, quote), angle};
}

inline int specialBits(__m128i v) {
    const SpecialMasks m = specialMasks(v);
    return _mm_movemask_epi8(_mm_or_si128(m.plusFour, m.plusThree));
}

inline __m128i load16(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

std::size_t escapedSizeFast(const unsigned char* in, const unsigned char* end) {
    std::size_t size = static_cast<std::size_t>(end - in);
    // Lanes count specials per byte position (a comparison's all-ones lane is -1, so
    // subtracting it adds one): one set for & ' " (+4 each), one for < > (+3 each). A lane
    // gains at most 1 per block, so 255 blocks keep it within a byte.
    constexpr int blocksPerFlush = 255;
    const __m128i one = _mm_set1_epi8(0x01);
    const __m128i two = _mm_set1_epi8(0x02);
    const __m128i ampOrApos = _mm_set1_epi8(0x27);
    const __m128i quote = _mm_set1_epi8(0x22);
    const __m128i angle = _mm_set1_epi8(0x3E);
    while (end - in >= 16) {
        __m128i plusFour = _mm_setzero_si128();
        __m128i plusThree = _mm_setzero_si128();
        auto countBlock = [&](const unsigned char* p) {
            const __m128i v = load16(p);
            plusFour = _mm_sub_epi8(plusFour, _mm_cmpeq_epi8(_mm_or_si128(v, one), ampOrApos));
            plusFour = _mm_sub_epi8(plusFour, _mm_cmpeq_epi8(v, quote));
            plusThree = _mm_sub_epi8(plusThree, _mm_cmpeq_epi8(_mm_or_si128(v, two), angle));
        };
        int block = 0;
        // Four blocks per step, so loads and comparisons of neighbouring blocks overlap.
        for (; block + 4 <= blocksPerFlush && end - in >= 64; block += 4, in += 64) {
            countBlock(in);
            countBlock(in + 16);
            countBlock(in + 32);
            countBlock(in + 48);
        }
        for (; block < blocksPerFlush && end - in >= 16; ++block, in += 16) countBlock(in);
        const __m128i fours = _mm_sad_epu8(plusFour, _mm_setzero_si128());
        const __m128i threes = _mm_sad_epu8(plusThree, _mm_setzero_si128());
        const __m128i extra = _mm_add_epi64(_mm_slli_epi64(fours, 2), _mm_sub_epi64(_mm_slli_epi64(threes, 2), threes));
        size += static_cast<std::size_t>(_mm_cvtsi128_si32(extra)) +
                static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(extra, extra)));
    }
    return size - static_cast<std::size_t>(end - in) + escapedSizeScalar(in, end);
}

// Copies 16 bytes at a time. The blocks are read at fixed steps, so no load waits for the
// specials before it; in a block holding specials, each special's replacement is written after
// the bytes already stored, and the rest of the block is stored again after it, from the
// input. out has room for the whole escaped text, and as many input bytes as remain after a
// position give at least as many output bytes, so a 16-byte store stays inside the result
// wherever 16 input bytes remain.
void escapeFastInto(const unsigned char* in, const unsigned char* end, char* out) {
    constexpr int denseSpecials = 6;  // per pair of blocks, found by measuring
    // Two blocks at a time, with two more blocks' margin, so that storing the 32 bytes after
    // any byte of the pair reads and writes inside the text and the result.
    while (end - in >= 64) {
        const __m128i low = load16(in);
        const __m128i high = load16(in + 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
        std::uint32_t bits = static_cast<std::uint32_t>(specialBits(low)) |
                             (static_cast<std::uint32_t>(specialBits(high)) << 16);
        int done = 0;  // bytes of the pair handled
        int specials = 0;
        while (bits != 0) {
            if (++specials > denseSpecials) {
                // Where specials are dense, byte by byte costs less than two stores per special.
                out = escapeScalarInto(in + done, in + 32, out);
                done = 32;
                break;
            }
            const int at = std::countr_zero(bits);
            bits &= bits - 1;
            out = writeReplacement(out + (at - done), in[at]);
            done = at + 1;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), load16(in + done));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), load16(in + done + 16));
        }
        out += 32 - done;
        in += 32;
    }
    // The same one block at a time while a block's margin remains.
    while (end - in >= 32) {
        const __m128i v = load16(in);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        unsigned bits = static_cast<unsigned>(specialBits(v));
        int done = 0;
        while (bits != 0) {
            const int at = std::countr_zero(bits);
            bits &= bits - 1;
            out = writeReplacement(out + (at - done), in[at]);
            done = at + 1;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), load16(in + done));
        }
        out += 16 - done;
        in += 16;
    }
    escapeScalarInto(in, end, out);
}

#endif

template <typename Fill>
std::string buildEscaped(std::string_view text, std::size_t size, Fill fill) {
    // Without a special the result is the text itself: one allocation and one copy.
    if (size == text.size()) return std::string(text);
    std::string result(size, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    fill(in, in + text.size(), result.data());
    return result;
}

}  // namespace

std::size_t escapedSize(std::string_view text) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
#ifdef VORNHALT_ESCAPE_SSE2
    return escapedSizeFast(in, in + text.size());
#else
    return escapedSizeScalar(in, in + text.size());
#endif
}

std::string escapeHtml(std::string_view text) {
#ifdef VORNHALT_ESCAPE_SSE2
    return buildEscaped(text, escapedSize(text), escapeFastInto);
#else
    return escapeHtmlScalar(text);
#endif
}

std::string escapeHtmlScalar(std::string_view text) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    return buildEscaped(text, escapedSizeScalar(in, in + text.size()), escapeScalarInto);
}

}  // namespace vornhalt::core
