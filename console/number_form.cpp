#include "console/number_form.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "console/numeric.h"

namespace sq {

namespace {

// Digits beyond this many significant ones do not reach the value.
constexpr int kSignificantDigits = 18;

// Decimal exponents are clamped here while they are read; any power of ten this far out is
// already far beyond the range of a long double, so the clamp never changes an outcome.
constexpr long long kExponentLimit = 5000;

// 10 to the power 2^k for k = 0 to 12. The first five are exact; the rest are the nearest long
// double to the power, so a scale factor is a product of few correctly rounded factors.
constexpr Wide kBinaryPowersOfTen[] = {1e1L,   1e2L,   1e4L,    1e8L,    1e16L,   1e32L,  1e64L,
                                       1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};

// Magnitudes from here up round to infinity in double precision: the largest double plus half
// of its last place.
constexpr Wide kDoubleOverflowEdge = static_cast<Wide>(DBL_MAX) + 0x1p970L;

constexpr int kEndOfText = -1;

bool IsSkipped(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsExponentLetter(int c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Value of a hexadecimal digit, or -1 when the character is none.
int HexDigitValue(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Walks the text. `end` only moves when a character is taken, so blanks skipped after the last
// taken character never count as part of the number.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next character after any skipped ones, not yet taken.
  int Peek() {
    while (pos_ < text_.size() && IsSkipped(Raw())) ++pos_;
    return pos_ < text_.size() ? Raw() : kEndOfText;
  }

  // The very next character, nothing skipped.
  int PeekRaw() const { return pos_ < text_.size() ? Raw() : kEndOfText; }

  void Take() {
    ++pos_;
    end_ = pos_;
  }

  std::size_t end() const { return end_; }

 private:
  int Raw() const { return static_cast<unsigned char>(text_[pos_]); }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// Scale factor 10^power for 0 <= power <= kExponentLimit; infinity once past the long double
// range.
Wide PowerOfTen(long long power) {
  Wide result = 1.0L;
  for (int k = 0; power != 0; ++k, power >>= 1) {
    if ((power & 1) != 0) result *= kBinaryPowersOfTen[k];
  }
  return result;
}

// Reads an optional type character and checks that it fits the number. `whole` tells whether the
// number was written without a decimal point and without an exponent letter.
NumberError ReadTypeCharacter(Reader& in, int c, bool whole, double value) {
  switch (c) {
    case '!':
    case '#':
      in.Take();
      return NumberError::None;
    case '%':
      in.Take();
      return whole && value >= INT16_MIN && value <= INT16_MAX ? NumberError::None
                                                               : NumberError::TypeMismatch;
    case '&':
      in.Take();
      return whole && value >= INT32_MIN && value <= INT32_MAX ? NumberError::None
                                                               : NumberError::TypeMismatch;
    default:
      return NumberError::None;
  }
}

// "&H" hexadecimal, "&O" or a bare "&" octal. Nothing is skipped from the "&" on.
NumberScan ScanRadix(Reader& in) {
  in.Take();  // the "&"
  int base = 8;
  const int marker = in.PeekRaw();
  if (marker == 'H' || marker == 'h') {
    base = 16;
    in.Take();
  } else if (marker == 'O' || marker == 'o') {
    in.Take();
  }

  std::uint64_t bits = 0;
  bool tooLong = false;
  for (;;) {
    const int digit = HexDigitValue(in.PeekRaw());
    if (digit < 0 || digit >= base) break;
    in.Take();
    if (!tooLong) {
      bits = bits * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
      tooLong = bits > UINT32_MAX;
    }
  }

  NumberScan scan;
  if (tooLong) {
    scan.error = NumberError::Overflow;
  } else if (bits <= UINT16_MAX) {
    scan.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  } else {
    scan.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  }
  if (scan.error == NumberError::None) {
    scan.error = ReadTypeCharacter(in, in.PeekRaw(), true, scan.value);
  }
  scan.end = in.end();
  return scan;
}

NumberScan ScanDecimal(Reader& in) {
  bool negative = false;
  int c = in.Peek();
  if (c == '+' || c == '-') {
    negative = c == '-';
    in.Take();
  }

  // The value is significand * 10^scale * 10^exponent.
  std::uint64_t significand = 0;
  int significantDigits = 0;
  long long scale = 0;
  bool point = false;
  for (;;) {
    c = in.Peek();
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      const int digit = c - '0';
      if (significantDigits == 0 && digit == 0) {
        // A leading zero: no significant digit, but after the point it still moves the scale.
        if (point) --scale;
      } else if (significantDigits < kSignificantDigits) {
        significand = significand * 10 + static_cast<unsigned>(digit);
        ++significantDigits;
        if (point) --scale;
      } else if (!point) {
        ++scale;  // counted as a zero
      }
    } else {
      break;
    }
    in.Take();
  }

  bool exponentLetter = false;
  long long exponent = 0;
  if (IsExponentLetter(c)) {
    exponentLetter = true;
    in.Take();
    bool negativeExponent = false;
    c = in.Peek();
    if (c == '+' || c == '-') {
      negativeExponent = c == '-';
      in.Take();
    }
    while (IsDigit(c = in.Peek())) {
      exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
      in.Take();
    }
    if (negativeExponent) exponent = -exponent;
  }

  NumberScan scan;
  if (significantDigits > 0) {
    const long long power = std::clamp(scale + exponent, -kExponentLimit, kExponentLimit);
    const Wide factor = PowerOfTen(power < 0 ? -power : power);
    const Wide magnitude =
        power < 0 ? static_cast<Wide>(significand) / factor : static_cast<Wide>(significand) * factor;
    if (magnitude >= kDoubleOverflowEdge) {
      scan.error = NumberError::Overflow;
    } else {
      const double rounded = static_cast<double>(magnitude);
      // A magnitude that underflows to zero is plain 0 as well, never -0.
      if (rounded != 0.0) scan.value = negative ? -rounded : rounded;
    }
  }

  const NumberError typeError = ReadTypeCharacter(in, c, !point && !exponentLetter, scan.value);
  if (scan.error == NumberError::None) scan.error = typeError;
  if (scan.error == NumberError::Overflow) scan.value = 0.0;
  scan.end = in.end();
  return scan;
}

}  // namespace

const char* NumberErrorMessage(NumberError error) {
  switch (error) {
    case NumberError::TypeMismatch:
      return "Type mismatch";
    case NumberError::Overflow:
      return "Overflow";
    case NumberError::None:
      break;
  }
  return "";
}

NumberScan ScanNumber(std::string_view text) {
  Reader in(text);
  if (in.Peek() == '&') return ScanRadix(in);
  return ScanDecimal(in);
}

}  // namespace sq
