#pragma once
// One layer grid of the board, [rows][cols] indexed (row, col). Cells hold handles: a destroyed object reads
// as an empty cell, and so does a pooled object that went back to its pool after it was stored (its handle
// stays valid while parked, so the cell also keeps the object's recycle count).

#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "game/framework/pool/PoolObject.h"

template <class T>
class BoardGrid {
 public:
  void Reset(int rows, int cols) {
    rows_ = rows < 0 ? 0 : rows;
    cols_ = cols < 0 ? 0 : cols;
    cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), Cell{});
  }
  void Clear() { Reset(0, 0); }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool Inside(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }

  // Null outside the grid, for an empty cell, and for an object destroyed or recycled since it was stored.
  T* Get(int row, int col) const {
    if (!Inside(row, col)) return nullptr;
    const Cell& c = cells_[Index(row, col)];
    T* v = c.value.get();
    if (!v) return nullptr;
    if (c.pooled) {
      PoolObject* pool = c.pool.get();
      if (!pool || pool->recycleCount() != c.recycle) return nullptr;
    }
    return v;
  }
  // Ignored outside the grid; null empties the cell.
  void Set(int row, int col, T* v) {
    if (!Inside(row, col)) return;
    Cell& c = cells_[Index(row, col)];
    c = Cell{};
    if (!v) return;
    c.value = v;
    if (PoolObject* pool = v->gameObject().template GetComponent<PoolObject>()) {
      c.pool = pool;
      c.pooled = true;
      c.recycle = pool->recycleCount();
    }
  }

 private:
  struct Cell {
    engine::Handle<T> value;
    engine::Handle<PoolObject> pool;
    uint64_t recycle = 0;
    bool pooled = false;
  };
  size_t Index(int row, int col) const {
    return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
  }
  int rows_ = 0, cols_ = 0;
  std::vector<Cell> cells_;
};
