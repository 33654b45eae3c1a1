/*
 * Cuts a height grid into square chunks, each with index ranges for several levels of detail, and
 * picks the ranges to draw for a view. Building takes two passes: the first measures how far each
 * level strays from the grid, the second uses those errors, neighbours' included, to size the
 * skirts and write the indices. All chunks and levels share one vertex list, the grid's own
 * vertices followed by the lowered skirt copies. Selecting culls chunks by their boxes, sorts the
 * rest by distance and joins their chosen ranges into one index list.
 */
#include "app/render/terrain_chunks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/frustum.h"

namespace app {
namespace {

// Below the largest gap a neighbour can leave, a skirt reaches this much further (world units).
constexpr float kSkirtMargin = 0.5f;

/// The sample columns (or rows) a level keeps between `first` and `last`: every `step`-th from
/// the first, and the last always, so neighbouring chunks share their border samples.
std::vector<int> Keep(int first, int last, int step) {
  // Keep(0, 10, 4) gives 0, 4, 8, 10: the last gap may be shorter than the step. With first below
  // last the result is strictly increasing, so later divisions by a gap are never by zero.
  std::vector<int> kept;
  for (int i = first; i < last; i += step) kept.push_back(i);
  kept.push_back(last);
  return kept;
}

float DistanceToBox(const engine::Bounds& box, engine::Vector3 p) {
  const engine::Vector3 lo = box.min();
  const engine::Vector3 hi = box.max();
  // On each axis at most one of the two differences is positive, and 0 wins when the point lies
  // between the faces, so a point inside the box is at distance 0.
  const float dx = std::max({lo.x - p.x, 0.f, p.x - hi.x});
  const float dy = std::max({lo.y - p.y, 0.f, p.y - hi.y});
  const float dz = std::max({lo.z - p.z, 0.f, p.z - hi.z});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TerrainChunks TerrainChunks::Build(const MeshGeometry& grid, int columns, int rows,
                                   int chunkCells) {
  TerrainChunks out;
  // A chunk must be at least as wide as the coarsest step. A grid that does not match its stated
  // size gives an object with no chunks.
  if (columns < 2 || rows < 2 || grid.vertices.size() != static_cast<size_t>(columns * rows) ||
      chunkCells < (1 << (kLevels - 1))) {
    return out;
  }
  out.vertices_ = grid.vertices;
  auto index = [columns](int c, int r) { return static_cast<uint32_t>(r * columns + c); };
  auto height = [&](int c, int r) { return grid.vertices[index(c, r)].position[1]; };

  // Rounds the cell count up. With 32 cells a chunk, 65 columns (64 cells) give 63 / 32 + 1 = 2
  // chunks, and 66 columns give 3, the last one cell wide.
  const int chunksX = (columns - 2) / chunkCells + 1;
  const int chunksZ = (rows - 2) / chunkCells + 1;
  // Each level's surface and how far it strays from the full grid, chunk by chunk.
  struct Cut {
    // Both ends are inclusive sample numbers, so one chunk's c1 is the next one's c0.
    int c0, c1, r0, r1;
    std::array<std::vector<int>, kLevels> cols, rowsKept;
  };
  std::vector<Cut> cuts;
  cuts.reserve(static_cast<size_t>(chunksX * chunksZ));
  out.chunks_.resize(static_cast<size_t>(chunksX * chunksZ));
  for (int cz = 0; cz < chunksZ; ++cz) {
    for (int cx = 0; cx < chunksX; ++cx) {
      Cut cut;
      cut.c0 = cx * chunkCells;
      cut.c1 = std::min(cut.c0 + chunkCells, columns - 1);
      cut.r0 = cz * chunkCells;
      cut.r1 = std::min(cut.r0 + chunkCells, rows - 1);
      Chunk& chunk = out.chunks_[static_cast<size_t>(cz * chunksX + cx)];
      for (int level = 0; level < kLevels; ++level) {
        const int step = 1 << level;
        cut.cols[level] = Keep(cut.c0, cut.c1, step);
        cut.rowsKept[level] = Keep(cut.r0, cut.r1, step);
        // Level 0 keeps every sample and so has no error to measure.
        if (level == 0) continue;
        float worst = 0.f;
        const std::vector<int>& cs = cut.cols[level];
        const std::vector<int>& rs = cut.rowsKept[level];
        for (size_t j = 0; j + 1 < rs.size(); ++j) {
          for (size_t i = 0; i + 1 < cs.size(); ++i) {
            const int x0 = cs[i], x1 = cs[i + 1], z0 = rs[j], z1 = rs[j + 1];
            const float ha = height(x0, z0), hb = height(x1, z0);
            const float hd = height(x0, z1), he = height(x1, z1);
            for (int r = z0; r <= z1; ++r) {
              for (int c = x0; c <= x1; ++c) {
                // u and v run from 0 to 1 across the coarse cell, and their sum tells which of its
                // two triangles holds the sample. With ha 0, hb 2, hd 4, he 10 and u = v = 0.75,
                // the second formula gives 10 - 1.5 - 2 = 6.5.
                const float u = static_cast<float>(c - x0) / static_cast<float>(x1 - x0);
                const float v = static_cast<float>(r - z0) / static_cast<float>(z1 - z0);
                // The same diagonal as the full grid's: (x1, z0) to (x0, z1).
                const float h = u + v <= 1.f ? ha + u * (hb - ha) + v * (hd - ha)
                                             : he + (1.f - u) * (hd - he) + (1.f - v) * (hb - he);
                worst = std::max(worst, std::abs(h - height(c, r)));
              }
            }
          }
        }
        chunk.error[level] = worst;
      }
      cuts.push_back(std::move(cut));
    }
  }

  // A separate pass, because a skirt's depth needs the errors of neighbours that come later in the
  // order.
  for (int cz = 0; cz < chunksZ; ++cz) {
    for (int cx = 0; cx < chunksX; ++cx) {
      const Cut& cut = cuts[static_cast<size_t>(cz * chunksX + cx)];
      Chunk& chunk = out.chunks_[static_cast<size_t>(cz * chunksX + cx)];
      // A neighbour drawn coarser may leave a gap as deep as its own error, so the skirt
      // reaches below the worst error of the chunk and its four neighbours.
      float depth = 0.f;
      for (const auto& [dx, dz] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int nx = cx + dx, nz = cz + dz;
        if (nx < 0 || nz < 0 || nx >= chunksX || nz >= chunksZ) continue;
        for (float e : out.chunks_[static_cast<size_t>(nz * chunksX + nx)].error) {
          depth = std::max(depth, e);
        }
      }
      depth += kSkirtMargin;
      std::unordered_map<uint32_t, uint32_t> lowered;  // grid vertex -> its skirt copy
      auto skirt = [&](int c, int r) {
        const uint32_t top = index(c, r);
        // One copy serves every level of this chunk. Neighbouring chunks make their own, since
        // their depths can differ.
        auto [it, made] = lowered.try_emplace(top, static_cast<uint32_t>(out.vertices_.size()));
        if (made) {
          // Copied by value first, as the push below may move the vector's storage. The normal and
          // colour stay those of the border vertex, so the skirt is shaded like the ground above
          // it.
          MeshVertex v = out.vertices_[top];
          v.position[1] -= depth;
          out.vertices_.push_back(v);
        }
        return it->second;
      };
      float lo = height(cut.c0, cut.r0);
      float hi = lo;
      // Takes in every sample, not just those a coarse level keeps, so one box holds for all
      // levels.
      for (int r = cut.r0; r <= cut.r1; ++r) {
        for (int c = cut.c0; c <= cut.c1; ++c) {
          lo = std::min(lo, height(c, r));
          hi = std::max(hi, height(c, r));
        }
      }
      const MeshVertex& first = grid.vertices[index(cut.c0, cut.r0)];
      const MeshVertex& last = grid.vertices[index(cut.c1, cut.r1)];
      // The bottom includes the skirt, or a chunk could be culled with its skirt still in view.
      // The corner samples serve as the x and z limits, so both must grow with column and row.
      chunk.box.SetMinMax({first.position[0], lo - depth, first.position[2]},
                          {last.position[0], hi, last.position[2]});
      for (int level = 0; level < kLevels; ++level) {
        const std::vector<int>& cs = cut.cols[level];
        const std::vector<int>& rs = cut.rowsKept[level];
        Range& range = chunk.levels[level];
        range.first = static_cast<uint32_t>(out.indices_.size());
        for (size_t j = 0; j + 1 < rs.size(); ++j) {
          for (size_t i = 0; i + 1 < cs.size(); ++i) {
            const uint32_t a = index(cs[i], rs[j]);
            const uint32_t b = index(cs[i + 1], rs[j]);
            const uint32_t d = index(cs[i], rs[j + 1]);
            const uint32_t e = index(cs[i + 1], rs[j + 1]);
            // Both triangles share the edge from b to d, the diagonal the error measurement
            // assumes; changing one means changing the other.
            out.indices_.insert(out.indices_.end(), {a, d, b, b, d, e});
          }
        }
        // The border, once round, each segment with its hanging quad.
        std::vector<std::pair<int, int>> ring;
        // The four loops go along the first row, down the last column, back along the last row and
        // up the first column, adding each corner once. Three kept columns and rows give 3 + 2 + 2
        // + 1 = 8 points.
        for (int c : cs) ring.emplace_back(c, cut.r0);
        for (size_t j = 1; j < rs.size(); ++j) ring.emplace_back(cut.c1, rs[j]);
        for (size_t i = cs.size() - 1; i-- > 0;) ring.emplace_back(cs[i], cut.r1);
        for (size_t j = rs.size() - 1; j-- > 1;) ring.emplace_back(cut.c0, rs[j]);
        for (size_t k = 0; k < ring.size(); ++k) {
          const auto [pc, pr] = ring[k];
          // The remainder joins the last point to the first and closes the ring.
          const auto [qc, qr] = ring[(k + 1) % ring.size()];
          const uint32_t p = index(pc, pr), q = index(qc, qr);
          const uint32_t pl = skirt(pc, pr), ql = skirt(qc, qr);
          out.indices_.insert(out.indices_.end(), {p, pl, q, q, pl, ql});
        }
        range.count = static_cast<uint32_t>(out.indices_.size()) - range.first;
      }
    }
  }
  return out;
}

int TerrainChunks::LevelFor(const Chunk& chunk, const View& view) const {
  // The floor avoids dividing by zero when the eye is inside the box.
  const float distance = std::max(DistanceToBox(chunk.box, view.eye), 1e-3f);
  // Tries the coarsest level first. An error of 0.5 at 800 pixels per unit covers 4 pixels from
  // 100 units away and 2 from 200, so a tolerance of 2 accepts that level only from 200 on. Level
  // 0 is the fallback whatever the tolerance.
  for (int level = kLevels - 1; level > 0; --level) {
    if (chunk.error[level] * view.pixelsPerUnit / distance <= view.tolerancePixels) return level;
  }
  return 0;
}

void TerrainChunks::Select(const View& view, std::vector<uint32_t>& out) const {
  out.clear();
  const engine::Frustum frustum = engine::Frustum::FromMatrix(view.worldToClip);
  std::vector<std::pair<float, size_t>> seen;
  for (size_t i = 0; i < chunks_.size(); ++i) {
    if (!frustum.Intersects(chunks_[i].box)) continue;
    seen.emplace_back(DistanceToBox(chunks_[i].box, view.eye), i);
  }
  // Nearest chunks come first, with equal distances settled by chunk number, so the order is the
  // same for the same view.
  std::sort(seen.begin(), seen.end());
  for (const auto& [distance, i] : seen) {
    const Chunk& chunk = chunks_[i];
    const Range& range = chunk.levels[static_cast<size_t>(LevelFor(chunk, view))];
    // The indices already count from the start of the shared vertex list, so ranges of different
    // chunks can be joined without an offset.
    out.insert(out.end(), indices_.begin() + range.first,
               indices_.begin() + range.first + range.count);
  }
}

}  // namespace app
