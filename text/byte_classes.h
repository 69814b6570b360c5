#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sq {

// Bytes classified sixteen at a time, each class a mask of one bit a byte (bit i for the byte at
// i): where the program finds the separators, quotes and line ends of a record's rows, and which
// bytes of a text are control codes, beyond ASCII or other than printable ASCII, for reading and
// writing cells, the printer's lines and the code page's texts. With SSE2 (every x86-64) a block
// takes a few instructions; the portable form computes the same masks byte by byte, and is what
// the program uses where SQ_PORTABLE_BYTES is defined or SSE2 is not there.

inline constexpr std::size_t kBlockBytes = 16;

struct ByteClasses {
  std::uint32_t separators = 0;   // the separator asked for
  std::uint32_t quotes = 0;       // '"'
  std::uint32_t lineEnds = 0;     // CR and LF
  std::uint32_t controls = 0;     // codes 0 to 31
  std::uint32_t beyondAscii = 0;  // codes 128 to 255
  std::uint32_t unprintable = 0;  // all but printable ASCII (blank to tilde): DEL is unprintable

  bool operator==(const ByteClasses&) const = default;
  // The bits of `bits` alone kept in every mask.
  ByteClasses& operator&=(std::uint32_t bits) {
    separators &= bits;
    quotes &= bits;
    lineEnds &= bits;
    controls &= bits;
    beyondAscii &= bits;
    unprintable &= bits;
    return *this;
  }
  ByteClasses& operator|=(const ByteClasses& more) {
    separators |= more.separators;
    quotes |= more.quotes;
    lineEnds |= more.lineEnds;
    controls |= more.controls;
    beyondAscii |= more.beyondAscii;
    unprintable |= more.unprintable;
    return *this;
  }
};

// The classes of one byte, which both forms compute for every byte of a block.
constexpr bool IsControlCode(char byte) {
  return static_cast<unsigned char>(byte) < 0x20;
}
constexpr bool IsBeyondAscii(char byte) {
  return static_cast<unsigned char>(byte) >= 0x80;
}
constexpr bool IsPrintableAscii(char byte) {
  return static_cast<unsigned char>(byte) >= ' ' && static_cast<unsigned char>(byte) <= '~';
}
constexpr bool IsLineEnd(char byte) {
  return byte == '\r' || byte == '\n';
}

// The portable form: each byte's classes, set as its bit.
inline ByteClasses ClassifyBlockPortable(const char* block, char separator) {
  ByteClasses classes;
  for (std::size_t at = 0; at < kBlockBytes; ++at) {
    const char byte = block[at];
    const auto bit = [at](bool set) { return static_cast<std::uint32_t>(set) << at; };
    classes.separators |= bit(byte == separator);
    classes.quotes |= bit(byte == '"');
    classes.lineEnds |= bit(IsLineEnd(byte));
    classes.controls |= bit(IsControlCode(byte));
    classes.beyondAscii |= bit(IsBeyondAscii(byte));
    classes.unprintable |= bit(!IsPrintableAscii(byte));
  }
  return classes;
}

#if defined(__SSE2__)
// The SSE2 form: sixteen comparisons at once, each gathered into a mask by the bytes' high bits.
inline ByteClasses ClassifyBytesSse2(__m128i bytes, char separator) {
  const auto mask = [](__m128i set) { return static_cast<std::uint32_t>(_mm_movemask_epi8(set)); };
  const auto equal = [&bytes, &mask](char code) {
    return mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(code)));
  };
  ByteClasses classes;
  classes.separators = equal(separator);
  classes.quotes = equal('"');
  classes.lineEnds = equal('\r') | equal('\n');
  // The high bit of a byte is its sign: compared with sign, a byte below the blank is a control
  // code or beyond ASCII, and the high bit alone tells which.
  classes.beyondAscii = mask(bytes);
  const std::uint32_t belowBlank = mask(_mm_cmplt_epi8(bytes, _mm_set1_epi8(' ')));
  classes.controls = belowBlank & ~classes.beyondAscii;
  classes.unprintable = belowBlank | equal('\x7F');
  return classes;
}
inline ByteClasses ClassifyBlockSse2(const char* block, char separator) {
  return ClassifyBytesSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), separator);
}
#endif

// The sixteen bytes at `block`, all of which must be readable.
inline ByteClasses ClassifyBlock(const char* block, char separator) {
#if defined(__SSE2__) && !defined(SQ_PORTABLE_BYTES)
  return ClassifyBlockSse2(block, separator);
#else
  return ClassifyBlockPortable(block, separator);
#endif
}

// What splitting a row's plain cells asks of a block: its separators, and the bytes that stop a
// run of plain text. Those are quotes, line ends and every other byte that is not printable
// ASCII, which the split looks at one by one: they are few, and two masks take fewer
// instructions than five. A separator never stops the run, though a tab is a control code.
struct RunBytes {
  std::uint32_t separators = 0;
  std::uint32_t stops = 0;

  bool operator==(const RunBytes&) const = default;
};

// The run's masks as the block's classes have them.
inline RunBytes RunBytesOf(const ByteClasses& classes) {
  return {classes.separators, (classes.quotes | classes.unprintable) & ~classes.separators};
}

inline RunBytes ClassifyRunPortable(const char* block, char separator) {
  return RunBytesOf(ClassifyBlockPortable(block, separator));
}

#if defined(__SSE2__)
inline RunBytes ClassifyRunSse2(const char* block, char separator) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i separators = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(separator));
  // With one added, DEL wraps to the lowest signed byte, and every byte from blank to tilde
  // compares above the blank with sign, and no other.
  const __m128i printable =
      _mm_cmpgt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(' '));
  const __m128i runs = _mm_or_si128(
      separators, _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), printable));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(separators)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(runs)) ^ 0xFFFFu};
}
#endif

// The sixteen bytes at `block`, all of which must be readable.
inline RunBytes ClassifyRun(const char* block, char separator) {
#if defined(__SSE2__) && !defined(SQ_PORTABLE_BYTES)
  return ClassifyRunSse2(block, separator);
#else
  return ClassifyRunPortable(block, separator);
#endif
}

// A run's masks of a wide block, thirty-two bytes, where the machine has AVX2: fewer turns of the
// split's loop a row. The portable form is two blocks' masks side by side.
inline constexpr std::size_t kWideBlockBytes = 2 * kBlockBytes;

inline RunBytes ClassifyWideRunPortable(const char* block, char separator) {
  const RunBytes low = ClassifyRunPortable(block, separator);
  const RunBytes high = ClassifyRunPortable(block + kBlockBytes, separator);
  return {low.separators | high.separators << kBlockBytes, low.stops | high.stops << kBlockBytes};
}

#if defined(__SSE2__)
// Only for code built for AVX2 (a function with its target), on a machine that has it.
[[gnu::target("avx2")]] inline RunBytes ClassifyWideRunAvx2(const char* block, char separator) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i separators = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(separator));
  const __m256i printable =
      _mm256_cmpgt_epi8(_mm256_add_epi8(bytes, _mm256_set1_epi8(1)), _mm256_set1_epi8(' '));
  const __m256i runs = _mm256_or_si256(
      separators, _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"')), printable));
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(separators)),
          ~static_cast<std::uint32_t>(_mm256_movemask_epi8(runs))};
}

// Whether the machine runs AVX2, and BMI, which the code built for it may use too.
inline bool HasAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}
#endif

// The bytes of a text shorter than a block, each at its place, and zeros after them, as the two
// halves of a block: read as a few words that lie within the text, overlapping where it is not
// a word long, so that no byte is read alone but those of a text of under four.
struct ShortText {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};
inline ShortText ShortTextOf(std::string_view text) {
  const char* const at = text.data();
  const std::size_t size = text.size();
  const auto word = [](const char* from, auto bytes) {
    decltype(bytes) read;
    std::memcpy(&read, from, sizeof read);
    return static_cast<std::uint64_t>(read);
  };
  ShortText halves;
  if (size >= 8) {
    halves.low = word(at, std::uint64_t{});
    // The last eight bytes, of which those past the first eight moved down to their places.
    if (size > 8) halves.high = word(at + size - 8, std::uint64_t{}) >> (8 * (16 - size));
  } else if (size >= 4) {
    halves.low = word(at, std::uint32_t{}) | word(at + size - 4, std::uint32_t{})
                                                 << (8 * (size - 4));
  } else if (size > 0) {
    const auto byte = [at](std::size_t place) {
      return std::uint64_t{static_cast<unsigned char>(at[place])} << (8 * place);
    };
    halves.low = byte(0) | byte(size / 2) | byte(size - 1);
  }
  // Little-endian words hold the first byte lowest; a machine of the other order puts each
  // word's bytes in their places in a block as they lie in memory.
  if constexpr (std::endian::native == std::endian::big) {
    halves.low = __builtin_bswap64(halves.low);
    halves.high = __builtin_bswap64(halves.high);
  }
  return halves;
}

// The classes of a text of any length, read a block at a time within it; a text shorter than a
// block is read as the two halves of one (ShortTextOf), and each bit then stands for the byte at
// its place. Longer, each mask gathers the bits of all its blocks, and tells only whether some
// byte of the text is of its class.
inline ByteClasses ClassesIn(std::string_view text, char separator = ',') {
  const std::size_t size = text.size();
  if (size < kBlockBytes) {
    const ShortText halves = ShortTextOf(text);
#if defined(__SSE2__) && !defined(SQ_PORTABLE_BYTES)
    ByteClasses classes = ClassifyBytesSse2(
        _mm_set_epi64x(static_cast<long long>(halves.high), static_cast<long long>(halves.low)),
        separator);
#else
    char block[kBlockBytes];
    std::memcpy(block, &halves.low, sizeof halves.low);
    std::memcpy(block + sizeof halves.low, &halves.high, sizeof halves.high);
    ByteClasses classes = ClassifyBlockPortable(block, separator);
#endif
    classes &= (std::uint32_t{1} << size) - 1;
    return classes;
  }
  // The last block read from the end, over the one before it where the size is no multiple.
  ByteClasses classes = ClassifyBlock(text.data() + size - kBlockBytes, separator);
  for (std::size_t at = 0; at + kBlockBytes < size; at += kBlockBytes) {
    classes |= ClassifyBlock(text.data() + at, separator);
  }
  return classes;
}

// Whether every byte is printable ASCII, blank to tilde: its own code and its own UTF-8.
inline bool IsPrintableAscii(std::string_view text) {
  return ClassesIn(text).unprintable == 0;
}
// Whether every byte is ASCII, and the text so its own UTF-8.
inline bool IsAscii(std::string_view text) {
  return ClassesIn(text).beyondAscii == 0;
}
// Whether some word holds a byte below the blank: a byte's borrow in the subtraction sets its
// high bit only where the byte was below 0x20 or the borrow came from such a byte below it.
template <typename Word>
constexpr bool HoldsByteBelowBlank(Word word) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  return ((word - kOnes * 0x20) & ~word & (kOnes * 0x80)) != 0;
}

// Whether some byte is a control code, below the blank. A text shorter than a block (a name, a
// figure, a report's words) is read as two words from its two ends, overlapping where it is
// shorter than both: no copy into a block, and no byte outside the text read.
inline bool HasControlCode(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size >= kBlockBytes) return ClassesIn(text).controls != 0;
  const auto ends = [bytes, size]<typename Word>(Word) {
    Word first;
    Word last;
    std::memcpy(&first, bytes, sizeof(Word));
    std::memcpy(&last, bytes + size - sizeof(Word), sizeof(Word));
    return HoldsByteBelowBlank(first) || HoldsByteBelowBlank(last);
  };
  if (size >= sizeof(std::uint64_t)) return ends(std::uint64_t{});
  if (size >= sizeof(std::uint32_t)) return ends(std::uint32_t{});
  for (std::size_t at = 0; at < size; ++at) {
    if (IsControlCode(bytes[at])) return true;
  }
  return false;
}
// How many bytes at the start of the text are printable ASCII.
inline std::size_t PrintableAsciiRun(std::string_view text) {
  std::size_t at = 0;
  for (; at + kBlockBytes <= text.size(); at += kBlockBytes) {
    if (const std::uint32_t unprintable = ClassifyBlock(text.data() + at, ',').unprintable) {
      return at + static_cast<std::size_t>(std::countr_zero(unprintable));
    }
  }
  // The rest, shorter than a block, up to its first byte that is not.
  const std::uint32_t unprintable = ClassesIn(text.substr(at)).unprintable;
  return unprintable == 0 ? text.size()
                          : at + static_cast<std::size_t>(std::countr_zero(unprintable));
}

}  // namespace sq
