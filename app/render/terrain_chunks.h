#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/render/mesh_vertex.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"

namespace app {

/// The terrain's grid cut into square chunks, each with its triangles at several levels of
/// detail (every sample, every second, fourth...), so a frame draws only the chunks a view
/// sees, each as coarse as its distance allows. Every level of a chunk hangs a skirt down
/// from its border, deep enough to hide the gaps where it meets a neighbour drawn at another
/// level. All levels index one vertex array: the full grid's vertices, then the skirts'.
class TerrainChunks {
 public:
  static constexpr int kLevels = 5;  ///< steps of 1, 2, 4, 8 and 16 samples

  struct Range {
    uint32_t first = 0;  ///< into indices()
    uint32_t count = 0;
  };
  struct Chunk {
    engine::Bounds box;  ///< world units, skirts included
    std::array<Range, kLevels> levels;
    /// The largest height difference (world units) between a level's surface and the full
    /// grid's samples inside the chunk; 0 for level 0.
    std::array<float, kLevels> error{};
  };

  /// How a view picks chunks and levels.
  struct View {
    engine::Matrix4x4 worldToClip;  ///< the frustum whole chunks are tested against
    engine::Vector3 eye;            ///< levels are picked by the distance from here
    /// Pixels a world unit covers one unit in front of the eye (viewport height / 2 times the
    /// projection's y scale).
    float pixelsPerUnit = 1.f;
    /// The height error, in pixels, a level may show; a coarser level is used while its error
    /// stays under this.
    float tolerancePixels = 1.f;
  };

  /// `grid` holds `columns` x `rows` vertices, row by row (as TerrainMesh builds it), and its
  /// two triangles per cell in the same order; `chunkCells` cells per chunk side (a power of
  /// two, at least 2^(kLevels-1) so the coarsest level still has a cell).
  static TerrainChunks Build(const MeshGeometry& grid, int columns, int rows, int chunkCells = 16);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  bool empty() const { return chunks_.empty(); }

  /// The level `view` draws `chunk` at.
  int LevelFor(const Chunk& chunk, const View& view) const;
  /// The indices of every chunk `view` sees, each at its level, appended to `out` (cleared
  /// first); the chunks are visited nearest first so the depth test rejects more.
  void Select(const View& view, std::vector<uint32_t>& out) const;

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Chunk> chunks_;
};

}  // namespace app
