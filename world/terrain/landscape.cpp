#include "world/terrain/landscape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "world/scenes/game_play_scene.h"
#include "world/terrain/value_noise.h"

namespace world {
namespace {

using engine::Vector2;

// Water volumes are laid on a grid of these cells so neighbouring boxes meet edge to edge.
constexpr float kWaterCellWidth = 4.f;   // along x, world units
constexpr float kWaterCellDepth = 16.f;  // along z, world units
// How far a water box reaches past its waterline, under the shore.
constexpr float kWaterReach = 12.f;  // world units
constexpr float kWaterFloor = 2.f;   // below the deepest bed, world units

// Flat ground kept round the places the layout names (radius, world units).
constexpr float kSpawnPad = 18.f;
constexpr float kCavePad = 22.f;
constexpr float kPlacePad = 10.f;

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

/// Unscaled open land: plains where the base noise is low, rolling hills above them, and
/// ridged ranges where a slower noise says mountains.
float RawLand(const ValueNoise& noise, float featureSize, float x, float z) {
  const float u = x / featureSize;
  const float v = z / featureSize;
  const float base = noise.Fbm(u, v, 5);
  const float hills = Smooth(0.36f, 0.78f, base);
  const float mountains = Smooth(0.5f, 0.7f, noise.Fbm(u * 0.45f + 37.1f, v * 0.45f - 11.7f, 3));
  const float ridges = noise.Ridged(u * 1.3f + 5.3f, v * 1.3f + 9.1f, 4);
  const float detail = noise.Fbm(u * 7.f - 3.3f, v * 7.f + 8.8f, 3);
  return 0.5f * hills + 0.45f * mountains * ridges + 0.05f * detail;
}

/// Runs body(first, end) over bands of rows on a few threads and waits for all of them. Each
/// sample depends only on its own position, so the heights are the same however the rows are
/// split; `body` writes only the samples of its rows.
template <class Body>
void ForRowBands(int rows, const Body& body) {
  constexpr int kMaxBands = 8;
  const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                               std::min(kMaxBands, std::max(rows, 1)));
  std::vector<std::thread> threads;
  for (int b = 1; b < bands; ++b) {
    threads.emplace_back(
        [&body, rows, bands, b] { body(rows * b / bands, rows * (b + 1) / bands); });
  }
  body(0, rows / bands);
  for (std::thread& t : threads) t.join();
}

struct Pad {
  Vector2 centre;
  float radius;
};

std::vector<Pad> Pads(const WorldLayout& layout) {
  std::vector<Pad> pads;
  for (const auto& p : layout.spawnPoints) pads.push_back({p.position, kSpawnPad});
  for (const auto& c : layout.caves) pads.push_back({c.position, kCavePad});
  for (const auto& q : layout.questPlaces) pads.push_back({q.position, kPlacePad});
  pads.push_back({layout.home, kPlacePad});
  return pads;
}

}  // namespace

float Landscape::DistanceToCourse(const std::vector<Vector2>& points, Vector2 p) {
  if (points.empty()) return std::numeric_limits<float>::infinity();
  float best = (p - points.front()).magnitude();
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector2 a = points[i - 1];
    const Vector2 ab = points[i] - a;
    const float length2 = Vector2::Dot(ab, ab);
    const float t = length2 > 0.f ? std::clamp(Vector2::Dot(p - a, ab) / length2, 0.f, 1.f) : 0.f;
    best = std::min(best, (p - (a + ab * t)).magnitude());
  }
  return best;
}

Landscape Landscape::Generate(const WorldLayout& layout) {
  const WorldLayout::Landscape& settings = layout.landscape;
  Landscape land;
  land.spacing_ = settings.spacing;
  land.half_ = settings.size * 0.5f;
  land.samples_ = static_cast<int>(std::lround(settings.size / settings.spacing)) + 1;
  land.lakes_ = layout.lakes;
  land.river_ = layout.river;
  land.bedHeight_ = settings.bedHeight;

  const ValueNoise noise(settings.seed);
  const size_t count = static_cast<size_t>(land.samples_) * static_cast<size_t>(land.samples_);
  std::vector<float> raw(count);
  ForRowBands(land.samples_, [&](int first, int end) {
    for (int row = first; row < end; ++row) {
      for (int column = 0; column < land.samples_; ++column) {
        const float x = static_cast<float>(column) * land.spacing_ - land.half_;
        const float z = static_cast<float>(row) * land.spacing_ - land.half_;
        raw[static_cast<size_t>(row * land.samples_ + column)] =
            RawLand(noise, settings.featureSize, x, z);
      }
    }
  });
  const auto [lowest, highest] = std::minmax_element(raw.begin(), raw.end());
  const float rawLow = *lowest;
  const float rawHigh = *highest;
  // Stretched so the lowest open land is the plain and the highest the peak: the renderer
  // colours by height within the terrain's range, and a fixed range keeps the sand by the water.
  const float scale =
      (settings.peakHeight - settings.plainHeight) / std::max(rawHigh - rawLow, 1e-6f);
  auto open = [&](float r) { return settings.plainHeight + (r - rawLow) * scale; };
  const std::vector<Pad> pads = Pads(layout);
  std::vector<float> padHeights;
  for (const Pad& pad : pads) {
    padHeights.push_back(
        std::max(open(RawLand(noise, settings.featureSize, pad.centre.x, pad.centre.y)),
                 settings.plainHeight));
  }

  land.heights_.resize(count);
  ForRowBands(land.samples_, [&](int first, int end) {
    for (int row = first; row < end; ++row) {
      for (int column = 0; column < land.samples_; ++column) {
        const size_t index = static_cast<size_t>(row * land.samples_ + column);
        const Vector2 p{static_cast<float>(column) * land.spacing_ - land.half_,
                        static_cast<float>(row) * land.spacing_ - land.half_};
        float h = open(raw[index]);
        for (size_t i = 0; i < pads.size(); ++i) {
          const float distance = (p - pads[i].centre).magnitude();
          h +=
              (padHeights[i] - h) * (1.f - Smooth(pads[i].radius * 0.5f, pads[i].radius, distance));
        }
        // Down to the water: a gentle beach above the waterline, a steeper bank below it.
        const float d = land.WaterDistance(p.x, p.y);
        const float shore =
            d >= 0.f ? kWaterLevel + settings.beachSlope * d
                     : std::max(kWaterLevel + settings.bankSlope * d, settings.bedHeight);
        land.heights_[index] = std::min(h, shore);
      }
    }
  });
  // The highest raw point may have been cut by the water or levelled by a pad: stretch the
  // land above the plains again so the hills still reach the peak.
  const float top = *std::max_element(land.heights_.begin(), land.heights_.end());
  if (top > settings.plainHeight + 1e-3f) {
    const float stretch =
        (settings.peakHeight - settings.plainHeight) / (top - settings.plainHeight);
    for (float& h : land.heights_) {
      if (h > settings.plainHeight) h = settings.plainHeight + (h - settings.plainHeight) * stretch;
    }
  }
  const auto [low, high] = std::minmax_element(land.heights_.begin(), land.heights_.end());
  land.minHeight_ = *low;
  land.maxHeight_ = *high;
  land.BuildWaterVolumes();
  return land;
}

float Landscape::Sample(int column, int row) const {
  column = std::clamp(column, 0, samples_ - 1);
  row = std::clamp(row, 0, samples_ - 1);
  return heights_[static_cast<size_t>(row * samples_ + column)];
}

float Landscape::Height(float x, float z) const {
  if (heights_.empty()) return 0.f;
  const float last = static_cast<float>(samples_ - 1);
  const float gx = std::clamp((x + half_) / spacing_, 0.f, last);
  const float gz = std::clamp((z + half_) / spacing_, 0.f, last);
  const int i = std::min(static_cast<int>(gx), samples_ - 2);
  const int j = std::min(static_cast<int>(gz), samples_ - 2);
  const float fx = gx - static_cast<float>(i);
  const float fz = gz - static_cast<float>(j);
  const float h00 = Sample(i, j);
  const float h10 = Sample(i + 1, j);
  const float h01 = Sample(i, j + 1);
  const float h11 = Sample(i + 1, j + 1);
  return fx + fz <= 1.f ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                        : h11 + (1.f - fx) * (h01 - h11) + (1.f - fz) * (h10 - h11);
}

float Landscape::Slope(float x, float z) const {
  const float e = spacing_ * 0.5f;
  const float dx = (Height(x + e, z) - Height(x - e, z)) / (2.f * e);
  const float dz = (Height(x, z + e) - Height(x, z - e)) / (2.f * e);
  return std::sqrt(dx * dx + dz * dz);
}

float Landscape::WaterDistance(float x, float z) const {
  const Vector2 p{x, z};
  float best = std::numeric_limits<float>::infinity();
  for (const WorldLayout::Lake& lake : lakes_) {
    best = std::min(best, (p - lake.centre).magnitude() - lake.radius);
  }
  if (river_.points.size() >= 2) {
    best = std::min(best, DistanceToCourse(river_.points, p) - river_.width * 0.5f);
  }
  return best;
}

bool Landscape::IsWater(float x, float z) const {
  if (Height(x, z) >= kWaterLevel) return false;
  for (const WaterVolume& v : water_) {
    if (std::abs(x - v.centre.x) <= v.size.x * 0.5f &&
        std::abs(z - v.centre.z) <= v.size.z * 0.5f) {
      return true;
    }
  }
  return false;
}

void Landscape::BuildWaterVolumes() {
  water_.clear();
  const float top = kWaterLevel;
  const float bottom = bedHeight_ - kWaterFloor;
  auto box = [&](float x0, float x1, float z0, float z1) {
    water_.push_back({{(x0 + x1) * 0.5f, (top + bottom) * 0.5f, (z0 + z1) * 0.5f},
                      {x1 - x0, top - bottom, z1 - z0}});
  };
  const int columns = static_cast<int>(std::lround(2.f * half_ / kWaterCellWidth));
  const int rows = static_cast<int>(std::lround(2.f * half_ / kWaterCellDepth));
  auto cellX = [&](int i) { return -half_ + static_cast<float>(i) * kWaterCellWidth; };
  auto cellZ = [&](int k) { return -half_ + static_cast<float>(k) * kWaterCellDepth; };

  // Each lake's box, out to whole cells so the river's boxes can meet its sides exactly.
  struct CellRect {
    int i0, i1, k0, k1;  // [i0, i1) x [k0, k1)
  };
  std::vector<CellRect> lakeCells;
  for (const WorldLayout::Lake& lake : lakes_) {
    const float reach = lake.radius + kWaterReach;
    CellRect r{
        std::clamp(static_cast<int>(std::floor((lake.centre.x - reach + half_) / kWaterCellWidth)),
                   0, columns),
        std::clamp(static_cast<int>(std::ceil((lake.centre.x + reach + half_) / kWaterCellWidth)),
                   0, columns),
        std::clamp(static_cast<int>(std::floor((lake.centre.y - reach + half_) / kWaterCellDepth)),
                   0, rows),
        std::clamp(static_cast<int>(std::ceil((lake.centre.y + reach + half_) / kWaterCellDepth)),
                   0, rows)};
    lakeCells.push_back(r);
    box(cellX(r.i0), cellX(r.i1), cellZ(r.k0), cellZ(r.k1));
  }
  if (river_.points.size() < 2) return;

  // The river: a run of boxes per row of cells, along the cells its course passes near.
  const float halfDiagonal = 0.5f * std::hypot(kWaterCellWidth, kWaterCellDepth);
  const float wet = river_.width * 0.5f + kWaterReach * 0.5f + halfDiagonal;
  auto inLake = [&](int i, int k) {
    return std::any_of(lakeCells.begin(), lakeCells.end(), [&](const CellRect& r) {
      return i >= r.i0 && i < r.i1 && k >= r.k0 && k < r.k1;
    });
  };
  for (int k = 0; k < rows; ++k) {
    int runStart = -1;
    for (int i = 0; i <= columns; ++i) {
      bool isWet = false;
      if (i < columns && !inLake(i, k)) {
        const Vector2 centre{cellX(i) + kWaterCellWidth * 0.5f, cellZ(k) + kWaterCellDepth * 0.5f};
        isWet = DistanceToCourse(river_.points, centre) < wet;
      }
      if (isWet && runStart < 0) runStart = i;
      if (!isWet && runStart >= 0) {
        box(cellX(runStart), cellX(i), cellZ(k), cellZ(k + 1));
        runStart = -1;
      }
    }
  }
}

}  // namespace world
