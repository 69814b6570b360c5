#include "scorecard/line_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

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
CubicPoint Hermite(double y0, double m0, double y1, double m1, double width, double t) {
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

}  // namespace

void LineChances(std::span<const float> ratings, double k, std::span<double> chances) {
  if (ratings.empty()) return;
  const double base = BaseRating(ratings, k);
  double sum = 0;
  for (std::size_t i = 0; i < ratings.size(); ++i) {
    chances[i] = std::exp(-k * (ratings[i] - base));
    sum += chances[i];
  }
  for (std::size_t i = 0; i < ratings.size(); ++i) chances[i] /= sum;
}

double LineLogChance(std::span<const float> ratings, std::span<const double> winShares, double k) {
  if (ratings.empty()) return 0;
  const double base = BaseRating(ratings, k);
  double sum = 0;
  double winners = 0;
  for (std::size_t i = 0; i < ratings.size(); ++i) {
    const double exponent = -k * (ratings[i] - base);
    sum += std::exp(exponent);
    winners += winShares[i] * exponent;
  }
  double shares = 0;
  for (const double share : winShares) shares += share;
  return winners - shares * std::log(sum);
}

WalkForwardFit::WalkForwardFit() {
  for (Side& side : sides_) {
    side.slope.assign(kSidePoints, Lanes{});
    side.curvature.assign(kSidePoints, Lanes{});
  }
}

double WalkForwardFit::K(std::size_t point) const {
  return (static_cast<double>(point) - static_cast<double>(kBelowZero)) * kStep;
}

// A point of the grid on its side: the upward side holds k = 0 and above, the other side the
// points below k = 0, each side from k = 0 outward.
double WalkForwardFit::Slope(std::size_t point) const {
  return At(point, &Side::slope) + PriorSlope(K(point));
}

double WalkForwardFit::Curvature(std::size_t point) const {
  return At(point, &Side::curvature) + kPriorCurvature;
}

double WalkForwardFit::At(std::size_t point, std::vector<Lanes> Side::*sums) const {
  const bool up = point >= kBelowZero;
  const std::size_t n = up ? point - kBelowZero : kBelowZero - point;
  return (sides_[up ? 0 : 1].*sums)[n / kLanes][n % kLanes];
}

void WalkForwardFit::AddRace(std::span<const float> ratings, std::span<const double> winShares) {
  if (ratings.size() > kMostHorses || winShares.size() != ratings.size()) {
    throw std::invalid_argument("a race of more than 10 horses, or shares not one a horse");
  }
  ++races_;
  // A field of one tells nothing of k.
  if (ratings.size() < 2) return;
  // From k = 0 up, the gaps from the best rating; from k = 0 down, from the worst. Along each
  // side a horse's weight exp(-k * gap) at a point is the one before times exp(-step * gap), so
  // that a race costs one exp a horse a side. The points are taken kLanes at a time, each
  // horse's weights at them advanced together; at each point the sums are taken over the horses
  // that ran alone, in their order.
  const std::size_t horses = ratings.size();
  const auto [least, most] = std::minmax_element(ratings.begin(), ratings.end());
  for (const int direction : {1, -1}) {
    const float base = direction > 0 ? *least : *most;
    std::array<double, kMostHorses> gap{};
    std::array<double, kMostHorses> gapSquared{};
    std::array<double, kMostHorses> factor{};  // from one set of points to the next
    std::array<Lanes, kMostHorses> weight{};
    double winners = 0;
    for (std::size_t i = 0; i < horses; ++i) {
      gap[i] = static_cast<double>(ratings[i]) - base;
      gapSquared[i] = gap[i] * gap[i];
      const double step = std::exp(-direction * kStep * gap[i]);
      double w = 1;
      for (std::size_t lane = 0; lane < kLanes; ++lane, w *= step) weight[i][lane] = w;
      factor[i] = w;
      winners += winShares[i] * gap[i];
    }
    Side& side = sides_[direction > 0 ? 0 : 1];
    const std::size_t points = direction > 0 ? kPoints - kBelowZero : kBelowZero + 1;
    for (std::size_t at = 0; at * kLanes < points; ++at) {
      Lanes s0 = {};
      Lanes s1 = {};
      Lanes s2 = {};
      for (std::size_t i = 0; i < horses; ++i) {
        const Lanes w = weight[i];
        s0 += w;
        s1 += gap[i] * w;
        s2 += gapSquared[i] * w;
        weight[i] = w * factor[i];
      }
      const Lanes mean = s1 / s0;
      side.slope[at] += mean - winners;
      side.curvature[at] -= s2 / s0 - mean * mean;
    }
  }
}

LineFit WalkForwardFit::Now() const {
  // The slope falls all the way (the log-likelihood is concave, the prior strictly): the
  // greatest lies between the last point of a slope not below 0 and the next.
  if (Slope(0) < 0) return {kLeastK, StandardError(Curvature(0)), races_};
  if (Slope(kPoints - 1) >= 0) {
    return {kMostK, StandardError(Curvature(kPoints - 1)), races_};
  }
  std::size_t low = 0;
  std::size_t high = kPoints - 1;
  while (high - low > 1) {
    const std::size_t middle = (low + high) / 2;
    (Slope(middle) >= 0 ? low : high) = middle;
  }
  const double y0 = Slope(low);
  const double y1 = Slope(high);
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
