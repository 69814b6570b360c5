#include "scorecard/line_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace sq {

namespace {

constexpr double kPriorCurvature = -1 / (kPriorSpread * kPriorSpread);
constexpr std::size_t kMostHorses = 10;

// The prior's slope at k.
double PriorSlope(double k) {
  return (k - kPriorK) * kPriorCurvature;
}

// The rating the gaps are taken from at k: the best for k >= 0, the worst below, so that no
// exp(-k * gap) passes 1 and none overflows however far apart the ratings are.
float BaseRating(std::span<const float> ratings, double k) {
  const auto [least, most] = std::minmax_element(ratings.begin(), ratings.end());
  return k >= 0 ? *least : *most;
}

// The slope and the curvature of one race's log-likelihood at k, added to `slope` and
// `curvature`: with w_i = exp(-k * gap_i), the slope is the mean gap under the chances less the
// winners' gap, the curvature minus the variance of the gap.
void AddRaceAt(std::span<const float> ratings, std::span<const double> winShares, double k,
               double& slope, double& curvature) {
  const double base = BaseRating(ratings, k);
  double s0 = 0;
  double s1 = 0;
  double s2 = 0;
  double winners = 0;
  for (std::size_t i = 0; i < ratings.size(); ++i) {
    const double gap = ratings[i] - base;
    const double weight = std::exp(-k * gap);
    s0 += weight;
    s1 += gap * weight;
    s2 += gap * gap * weight;
    winners += winShares[i] * gap;
  }
  const double mean = s1 / s0;
  slope += mean - winners;
  curvature -= s2 / s0 - mean * mean;
}

// The value and the slope at t (0 to 1 across an interval of width `width`) of the cubic with
// the values y0, y1 and the slopes m0, m1 (per unit of k) at the two ends.
struct CubicPoint {
  double value;
  double slope;
};
inline CubicPoint Hermite(double y0, double m0, double y1, double m1, double width, double t) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double value = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * width * m0 +
                       (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * width * m1;
  const double slope = ((6 * t2 - 6 * t) * y0 + (3 * t2 - 4 * t + 1) * width * m0 +
                        (-6 * t2 + 6 * t) * y1 + (3 * t2 - 2 * t) * width * m1) /
                       width;
  return {value, slope};
}

// The standard error from the curvature of the log-likelihood at its greatest.
double StandardError(double curvature) {
  return 1 / std::sqrt(-curvature);
}

// A race as one side of the grid takes it. From k = 0 up, the gaps from the best rating; from
// k = 0 down, from the worst. Along each side a horse's weight exp(-k * gap) at a point is the
// one before times exp(-step * gap), so that a race costs at most one exp a horse a side: none
// for a gap of a whole number of halves whose step the side has taken before.
struct SideRace {
  template <std::size_t Kept>
  SideRace(std::span<const float> ratings, std::span<const double> winShares, float base,
           int direction, std::array<double, Kept>& kept)
      : horses(ratings.size()) {
    for (std::size_t i = 0; i < horses; ++i) {
      gap[i] = static_cast<double>(ratings[i]) - base;
      gapSquared[i] = gap[i] * gap[i];
      step[i] = Step(gap[i], direction, kept);
      winners += winShares[i] * gap[i];
    }
  }

  // exp(-direction * kStep * gap), the same double whether kept or taken anew.
  template <std::size_t Kept>
  static double Step(double gap, int direction, std::array<double, Kept>& kept) {
    const double halves = direction * 2 * gap;
    const int whole = std::abs(halves) < static_cast<double>(Kept) ? static_cast<int>(halves) : -1;
    if (whole < 0 || static_cast<double>(whole) != halves) {
      return std::exp(-direction * WalkForwardFit::kStep * gap);
    }
    double& step = kept[static_cast<std::size_t>(whole)];
    if (step == 0) step = std::exp(-direction * WalkForwardFit::kStep * gap);
    return step;
  }

  // Of the horses that ran alone: the sums take no more.
  std::size_t horses;
  std::array<double, kMostHorses> gap;
  std::array<double, kMostHorses> gapSquared;
  std::array<double, kMostHorses> step;  // from one point to the next
  double winners = 0;
};

// A register of the vector unit, holding `Lanes` points of the grid.
template <std::size_t Lanes>
struct PointsOf;
template <>
struct PointsOf<2> {
  using Type = double __attribute__((vector_size(2 * sizeof(double))));
};
template <>
struct PointsOf<4> {
  using Type = double __attribute__((vector_size(4 * sizeof(double))));
};
template <>
struct PointsOf<8> {
  using Type = double __attribute__((vector_size(8 * sizeof(double))));
};

// The race's slope and curvature added at the points of one side, from k = 0 outward, `Lanes`
// points at once, two a step of the weights: each horse's weight at the points 2j and 2j + 1 is
// 1 and its step, times the step squared j times over, whatever the lanes, so that the sums at
// each point are the same to the last bit. At each point the sums are taken over the horses
// that ran alone, in their order; their number is known when compiled, so that each horse's
// weights stay in a register from one set of points to the next. The last set of points may go
// past the side's end.
template <std::size_t Lanes, std::size_t Horses>
[[gnu::always_inline]] inline void AddSide(const SideRace& race, std::size_t points, double* slope,
                                           double* curvature) {
  using Points = typename PointsOf<Lanes>::Type;
  std::array<Points, Horses> weight;
  std::array<Points, Horses> factor;  // the step squared
  std::array<Points, Horses> gap;
  std::array<Points, Horses> gapSquared;
  for (std::size_t i = 0; i < Horses; ++i) {
    double lanes[Lanes];
    double w = 1;
    for (std::size_t lane = 0; lane < 2; ++lane, w *= race.step[i]) lanes[lane] = w;
    for (std::size_t lane = 2; lane < Lanes; ++lane) lanes[lane] = lanes[lane - 2] * w;
    std::memcpy(&weight[i], lanes, sizeof lanes);
    factor[i] = Points{} + w;
    gap[i] = Points{} + race.gap[i];
    gapSquared[i] = Points{} + race.gapSquared[i];
  }
  for (std::size_t at = 0; at < points; at += Lanes) {
    Points s0 = {};
    Points s1 = {};
    Points s2 = {};
    for (std::size_t i = 0; i < Horses; ++i) {
      Points w = weight[i];
      s0 += w;
      s1 += gap[i] * w;
      s2 += gapSquared[i] * w;
      for (std::size_t pair = 0; pair < Lanes / 2; ++pair) w *= factor[i];
      weight[i] = w;
    }
    const Points mean = s1 / s0;
    Points sums;
    std::memcpy(&sums, slope + at, sizeof sums);
    sums += mean - race.winners;
    std::memcpy(slope + at, &sums, sizeof sums);
    std::memcpy(&sums, curvature + at, sizeof sums);
    sums -= s2 / s0 - mean * mean;
    std::memcpy(curvature + at, &sums, sizeof sums);
  }
}

// The side taken for the race's number of horses, 2 to kMostHorses.
template <std::size_t Lanes, std::size_t... Fields>
[[gnu::always_inline]] inline void AddSideOfField(const SideRace& race, std::size_t points,
                                                  double* slope, double* curvature,
                                                  std::index_sequence<Fields...>) {
  ((race.horses == Fields + 2 ? AddSide<Lanes, Fields + 2>(race, points, slope, curvature)
                              : void()),
   ...);
}

template <std::size_t Lanes>
[[gnu::always_inline]] inline void AddSide(const SideRace& race, std::size_t points, double* slope,
                                           double* curvature) {
  AddSideOfField<Lanes>(race, points, slope, curvature,
                        std::make_index_sequence<kMostHorses - 1>());
}

// Where the machine is an x86, the wider sums are built for the vector units it may have, and
// taken only when it has them; elsewhere the two points at once every machine's vectors hold.
#if defined(__x86_64__) || defined(__i386__)
#define SQ_BUILT_FOR(units) gnu::target(units)
#else
#define SQ_BUILT_FOR(units)
#endif

// The same eight points at once, in the machine's AVX-512 registers.
[[SQ_BUILT_FOR("avx512f")]] void AddSideEightLanes(const SideRace& race, std::size_t points,
                                                   double* slope, double* curvature) {
  AddSide<8>(race, points, slope, curvature);
}

// Four points at once, in the machine's AVX2 registers.
[[SQ_BUILT_FOR("avx2")]] void AddSideFourLanes(const SideRace& race, std::size_t points,
                                               double* slope, double* curvature) {
  AddSide<4>(race, points, slope, curvature);
}

// The most lanes the machine takes, up to the ones asked for.
std::size_t LanesFor([[maybe_unused]] WalkForwardFit::Lanes lanes) {
#if defined(__x86_64__) || defined(__i386__)
  if (lanes == WalkForwardFit::Lanes::Widest && __builtin_cpu_supports("avx512f")) return 8;
  if (lanes != WalkForwardFit::Lanes::Two && __builtin_cpu_supports("avx2")) return 4;
#endif
  return 2;
}

}  // namespace

double LineChances(std::span<const float> ratings, double k, std::span<double> chances,
                   std::span<const double> winShares) {
  if (ratings.empty()) return 0;
  const double base = BaseRating(ratings, k);
  double sum = 0;
  double winners = 0;
  for (std::size_t i = 0; i < ratings.size(); ++i) {
    const double exponent = -k * (ratings[i] - base);
    chances[i] = std::exp(exponent);
    sum += chances[i];
    if (!winShares.empty()) winners += winShares[i] * exponent;
  }
  for (std::size_t i = 0; i < ratings.size(); ++i) chances[i] /= sum;
  double shares = 0;
  for (const double share : winShares) shares += share;
  return winners - shares * std::log(sum);
}

WalkForwardFit::WalkForwardFit(Lanes lanes) : lanes_(LanesFor(lanes)) {
  for (Side& side : sides_) {
    side.slope.assign(kSidePoints, 0);
    side.curvature.assign(kSidePoints, 0);
  }
  now_ = Fit();
}

inline double WalkForwardFit::K(std::size_t point) const {
  return (static_cast<double>(point) - static_cast<double>(kBelowZero)) * kStep;
}

// A point of the grid on its side: the upward side holds k = 0 and above, the other side the
// points below k = 0, each side from k = 0 outward.
inline double WalkForwardFit::Slope(std::size_t point) const {
  return At(point, &Side::slope) + PriorSlope(K(point));
}

inline double WalkForwardFit::Curvature(std::size_t point) const {
  return At(point, &Side::curvature) + kPriorCurvature;
}

inline double WalkForwardFit::At(std::size_t point, std::vector<double> Side::*sums) const {
  const bool up = point >= kBelowZero;
  return (sides_[up ? 0 : 1].*sums)[up ? point - kBelowZero : kBelowZero - point];
}

void WalkForwardFit::AddRace(std::span<const float> ratings, std::span<const double> winShares) {
  if (ratings.size() > kMostHorses || winShares.size() != ratings.size()) {
    throw std::invalid_argument("a race of more than 10 horses, or shares not one a horse");
  }
  ++races_;
  // A field of one tells nothing of k.
  if (ratings.size() < 2) {
    now_.races = races_;
    return;
  }
  const auto [least, most] = std::minmax_element(ratings.begin(), ratings.end());
  for (const int direction : {1, -1}) {
    Side& side = sides_[direction > 0 ? 0 : 1];
    const SideRace race(ratings, winShares, direction > 0 ? *least : *most, direction, side.steps);
    const std::size_t points = direction > 0 ? kPoints - kBelowZero : kBelowZero + 1;
    if (lanes_ == 8) {
      AddSideEightLanes(race, points, side.slope.data(), side.curvature.data());
    } else if (lanes_ == 4) {
      AddSideFourLanes(race, points, side.slope.data(), side.curvature.data());
    } else {
      AddSide<2>(race, points, side.slope.data(), side.curvature.data());
    }
  }
  now_ = Fit();
}

LineFit WalkForwardFit::Fit() {
  // The slope falls all the way (the log-likelihood is concave, the prior strictly): the
  // greatest lies between the last point of a slope not below 0 and the next, found by walking
  // from where the last fit had it.
  std::size_t low = low_;
  double y0 = Slope(low);
  double y1 = 0;
  if (y0 >= 0) {
    for (;;) {
      if (low + 1 == kPoints) {
        low_ = low;
        return {kMostK, StandardError(Curvature(low)), races_};
      }
      y1 = Slope(low + 1);
      if (y1 < 0) break;
      ++low;
      y0 = y1;
    }
  } else {
    for (;;) {
      if (low == 0) {
        low_ = low;
        return {kLeastK, StandardError(Curvature(low)), races_};
      }
      y1 = y0;
      y0 = Slope(--low);
      if (y0 >= 0) break;
    }
  }
  low_ = low;
  const std::size_t high = low + 1;
  const double m0 = Curvature(low);
  const double m1 = Curvature(high);
  // The zero of the cubic: Newton's steps from where the straight line between the two ends has
  // it, kept within the interval by halving it.
  double below = 0;
  double above = 1;
  double t = y0 / (y0 - y1);
  CubicPoint at = Hermite(y0, m0, y1, m1, kStep, t);
  for (int step = 0; step < 60 && at.value != 0; ++step) {
    (at.value > 0 ? below : above) = t;
    double next = t - at.value / (at.slope * kStep);
    if (!(next > below && next < above)) next = (below + above) / 2;
    if (std::abs(next - t) < 1e-15) break;
    t = next;
    at = Hermite(y0, m0, y1, m1, kStep, t);
  }
  // The curvature there from the cubic's slope, or between the two ends' should the cubic not
  // fall there.
  const double curvature = at.slope < 0 ? at.slope : m0 + t * (m1 - m0);
  return {K(low) + t * kStep, StandardError(curvature), races_};
}

LineFit FitLineInFull(std::span<const FitRace> races) {
  const auto slopeAt = [races](double k, double& curvature) {
    double slope = PriorSlope(k);
    curvature = kPriorCurvature;
    for (const FitRace& race : races) {
      if (race.ratings.size() >= 2) AddRaceAt(race.ratings, race.winShares, k, slope, curvature);
    }
    return slope;
  };
  // Newton's steps, kept within the bracket of a slope above 0 and one below: far enough out
  // that the prior alone outweighs any card.
  double below = -50;
  double above = 50;
  double k = kPriorK;
  double curvature = kPriorCurvature;
  for (int step = 0; step < 200; ++step) {
    const double slope = slopeAt(k, curvature);
    if (slope == 0) break;
    (slope > 0 ? below : above) = k;
    double next = k - slope / curvature;
    if (!(next > below && next < above)) next = (below + above) / 2;
    if (std::abs(next - k) < 1e-14) {
      k = next;
      break;
    }
    k = next;
  }
  slopeAt(k, curvature);
  return {k, StandardError(curvature), static_cast<std::int64_t>(races.size())};
}

}  // namespace sq
