#include "numbers/number_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numbers/numeric.h"

namespace sq {

namespace {

// Digits beyond this many significant ones do not reach the value.
constexpr int kSignificantDigits = 18;

// Scales beyond 10^400 or 10^-400 put every significand far outside the double range: the value
// overflows above and rounds to 0 below.
constexpr long long kPowerLimit = 400;

// Decimal exponents are clamped here while they are read, well past kPowerLimit.
constexpr long long kExponentLimit = 100000;

// Magnitudes from here up round to infinity in double precision: the largest double plus half
// of its last place.
constexpr Wide kDoubleOverflowEdge = static_cast<Wide>(DBL_MAX) + 0x1p970L;

// 10^0 to 10^8.
constexpr std::uint32_t kPowersOfTen32[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};

constexpr int kEndOfText = -1;

bool IsSkipped(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

bool IsExponentLetter(int c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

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

// 10^0 to 10^27: every power whose odd part 5^power fits a 64-bit significand, so each is exact.
constexpr int kExactPowers = 28;
constexpr auto kExactPowersOfTen = [] {
  std::array<Wide, kExactPowers> powers{};
  Wide power = 1.0L;
  for (Wide& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// The long double nearest to 10^power, for 0 <= power <= kPowerLimit. Beyond the exact ones the
// power is built exactly as a whole number in 32-bit limbs and its leading 64 bits are rounded.
Wide PowerOfTen(int power) {
  if (power < kExactPowers) return kExactPowersOfTen[static_cast<std::size_t>(power)];

  std::vector<std::uint32_t> limbs{1};  // least significant first
  for (int left = power; left > 0; left -= 9) {
    const std::uint32_t factor = left >= 9 ? 1000000000 : kPowersOfTen32[left];
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }

  const auto bit = [&limbs](int index) { return ((limbs[index / 32] >> (index % 32)) & 1U) != 0; };
  const int length = 32 * static_cast<int>(limbs.size() - 1) + std::bit_width(limbs.back());
  const int shift = length - 64;
  std::uint64_t lead = 0;
  for (int i = length - 1; i >= shift; --i) lead = (lead << 1) | (bit(i) ? 1U : 0U);

  // The bit after the leading 64 decides; a tie cannot occur. 10^power is 5^power * 2^power, and
  // from power 28 on 5^power has at least 66 bits, so its lowest bit, which is 1, lies below the
  // deciding bit.
  Wide scale = std::ldexp(1.0L, shift);
  if (bit(shift - 1) && ++lead == 0) {  // carried to 2^64: one place higher
    lead = std::uint64_t{1} << 63;
    scale *= 2;
  }
  return static_cast<Wide>(lead) * scale;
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
  const NumberError typeError = ReadTypeCharacter(in, in.PeekRaw(), true, scan.value);
  if (scan.error == NumberError::None) scan.error = typeError;
  scan.end = in.end();
  return scan;
}

// A leading sign, taken; true for a minus.
bool ReadSign(Reader& in) {
  const int c = in.Peek();
  if (c != '+' && c != '-') return false;
  in.Take();
  return c == '-';
}

// The digits of a decimal, with at most one point among them: the value is
// significand * 10^scale.
struct DecimalDigits {
  std::uint64_t significand = 0;
  int significantDigits = 0;
  long long scale = 0;
  bool point = false;
};

DecimalDigits ReadDigits(Reader& in) {
  DecimalDigits d;
  for (;;) {
    const int c = in.Peek();
    if (c == '.' && !d.point) {
      d.point = true;
    } else if (IsDigit(c)) {
      const int digit = c - '0';
      if (d.significantDigits == 0 && digit == 0) {
        // A leading zero: no significant digit, but after the point it still moves the scale.
        if (d.point) --d.scale;
      } else if (d.significantDigits < kSignificantDigits) {
        d.significand = d.significand * 10 + static_cast<unsigned>(digit);
        ++d.significantDigits;
        if (d.point) --d.scale;
      } else if (!d.point) {
        ++d.scale;  // counted as a zero
      }
    } else {
      return d;
    }
    in.Take();
  }
}

// The exponent after an exponent letter, taken with its letter; 0 when there is no letter.
long long ReadExponent(Reader& in, bool& letter) {
  letter = IsExponentLetter(in.Peek());
  if (!letter) return 0;
  in.Take();
  const bool negative = ReadSign(in);
  long long exponent = 0;
  for (int c = in.Peek(); IsDigit(c); c = in.Peek()) {
    exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
    in.Take();
  }
  return negative ? -exponent : exponent;
}

// The value of the digits times 10^exponent, or the overflow.
void SetMagnitude(NumberScan& scan, const DecimalDigits& d, long long exponent, bool negative) {
  if (d.significantDigits == 0) return;
  const long long power = d.scale + exponent;
  Wide magnitude = 0.0L;
  if (power > kPowerLimit) {
    magnitude = kDoubleOverflowEdge;
  } else if (power >= 0) {
    magnitude = static_cast<Wide>(d.significand) * PowerOfTen(static_cast<int>(power));
  } else if (power >= -kPowerLimit) {
    magnitude = static_cast<Wide>(d.significand) / PowerOfTen(static_cast<int>(-power));
  }  // else far below the smallest double: 0
  if (magnitude >= kDoubleOverflowEdge) {
    scan.error = NumberError::Overflow;
    return;
  }
  const double rounded = static_cast<double>(magnitude);
  // A magnitude that underflows to zero is plain 0 as well, never -0.
  if (rounded != 0.0) scan.value = negative ? -rounded : rounded;
}

NumberScan ScanDecimal(Reader& in) {
  const bool negative = ReadSign(in);
  const DecimalDigits digits = ReadDigits(in);
  bool exponentLetter = false;
  const long long exponent = ReadExponent(in, exponentLetter);

  NumberScan scan;
  SetMagnitude(scan, digits, exponent, negative);
  const NumberError typeError =
      ReadTypeCharacter(in, in.Peek(), !digits.point && !exponentLetter, scan.value);
  if (scan.error == NumberError::None) scan.error = typeError;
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
