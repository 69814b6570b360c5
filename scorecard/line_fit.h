#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sq {

// The odds line's chances: in a race, horse i of the horses that ran has the chance
//   p_i = exp(-k * rating_i) / sum over the field of exp(-k * rating_j),
// its rating in fifths of a second (lower is better). The chances so sum to 1, equal ratings
// have equal chances and only the gaps between ratings count; `k` says how much a fifth of a
// second of rating is worth. It is fitted on the races with a result: the k that makes the sum
// over them of the log chance of each winner (a dead heat's winners each counting 1/m of it)
// plus a prior, -(k - 0.15)^2 / (2 * 0.05^2), the greatest. The prior keeps k near 0.15 until
// enough races say otherwise.
inline constexpr double kPriorK = 0.15;
inline constexpr double kPriorSpread = 0.05;

// The chances of a field with the ratings at that k, written into `chances` (as many). Returns
// the log chance of the race's winners at k, each weighted by its share of the win (the shares
// of the horses, as FitRace holds them; 0 without them): taken from the logs, so that a chance
// too small for a double still has one.
double LineChances(std::span<const float> ratings, double k, std::span<double> chances,
                   std::span<const double> winShares = {});

// One race of the fit: the ratings of the horses that ran, and the share of a win of each (1
// for a sole winner, 1/m for each of m in a dead heat, 0 for the others); the shares of a race
// with a result sum to 1.
struct FitRace {
  std::vector<float> ratings;
  std::vector<double> winShares;
};

// A fitted k, its standard error (from the curvature at the greatest, the prior's included),
// and the races with a result it rests on.
struct LineFit {
  double k = kPriorK;
  double standardError = kPriorSpread;
  std::int64_t races = 0;
};

// The fit as the races come, one at a time, in bounded memory: nothing is kept of a race but
// what it adds to the slope and the curvature of the log-likelihood at each point of a fine grid
// of k. Between the two points where the slope changes sign, the slope is a cubic in k (from the
// slope and the curvature at both ends), whose zero is the fitted k: within 0.00001 of the
// greatest for fields whose ratings lie up to a hundred fifths apart, as a race's do, when it
// lies within kLeastK to kMostK (else the nearer of the two, where a card of thousands of races
// all won by the horse rated a hair better would take it).
class WalkForwardFit {
 public:
  static constexpr double kStep = 0.01;
  static constexpr double kLeastK = -1;
  static constexpr double kMostK = 3;

  // How many points of the grid a race's sums are taken at at once, at most: eight where the
  // machine has AVX-512, four where it has AVX2, two with SSE2 alone. All give the same sums to
  // the last bit (the same operations on each point, in the same order, none fused); the tests
  // hold them to that.
  enum class Lanes { Widest, Four, Two };

  explicit WalkForwardFit(Lanes lanes = Lanes::Widest);

  // Adds a race with a result: the ratings of its horses that ran and each one's share of the
  // win, as FitRace holds them (at most 10 horses).
  void AddRace(std::span<const float> ratings, std::span<const double> winShares);
  // The fit on the races added so far, made as each race is added.
  LineFit Now() const { return now_; }

 private:
  static constexpr std::size_t kBelowZero = 100;  // grid points below k = 0
  static constexpr std::size_t kPoints = 401;     // from kLeastK to kMostK
  // The points of a side, from k = 0 outward: room for the upward side's, the longer, and for
  // the points past its end that the last set of eight takes.
  static constexpr std::size_t kSidePoints = (kPoints - kBelowZero + 7) / 8 * 8;
  // The gaps, in halves of a fifth, whose steps a side keeps once taken.
  static constexpr std::size_t kKeptSteps = 256;

  // The races' sums at the points of one side of k = 0, from k = 0 outward.
  struct Side {
    std::vector<double> slope;      // of the races' log-likelihood
    std::vector<double> curvature;  // the same, of the slope
    // A horse's step from one point to the next by its gap in halves of a fifth (0 until
    // taken): the ratings come in halves, so that a card's gaps take few values.
    std::array<double, kKeptSteps> steps{};
  };

  double K(std::size_t point) const;
  // The slope and the curvature of the whole log-likelihood, the prior's included.
  double Slope(std::size_t point) const;
  double Curvature(std::size_t point) const;
  double At(std::size_t point, std::vector<double> Side::*sums) const;
  // The fit on the sums as they stand.
  LineFit Fit();

  std::array<Side, 2> sides_;  // k = 0 and above, below k = 0
  std::int64_t races_ = 0;
  std::size_t lanes_;
  // The point where the last fit found the slope's fall through 0, or the end it stopped at: a
  // race seldom moves the fit more than a point or two, so that the next search starts there.
  std::size_t low_ = kBelowZero;
  LineFit now_;
};

// The same fit made on every race at once, by Newton's method on the exact log-likelihood: what
// WalkForwardFit comes to, for the tests that hold it to that.
LineFit FitLineInFull(std::span<const FitRace> races);

}  // namespace sq
