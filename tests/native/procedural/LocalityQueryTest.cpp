#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "procedural/LocalityQuery.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The box used by most tests: [-10, 10) x [0, 20) x [5, 13), in 8 x 5 x 4 bins.
const Vector3 kOrigin(-10, 0, 5), kSize(20, 20, 8);

float distance2(const float* p, const float* q) {
  const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz;
}

// Brute-force answers over a plain list of positions.
struct Model {
  std::vector<float> points;  // 3 floats per point
  int size() const { return static_cast<int>(points.size() / 3); }
  const float* at(int i) const { return &points[3 * static_cast<size_t>(i)]; }

  std::vector<int> inRadius(const float* q, float r) const {
    std::vector<std::pair<float, int>> found;
    for (int i = 0; i < size(); ++i) {
      const float d2 = distance2(at(i), q);
      if (d2 < r * r) found.emplace_back(d2, i);
    }
    std::sort(found.begin(), found.end());
    std::vector<int> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }
  // The smallest squared distance below r^2 (and FLT_MAX), skipping ignore.
  float nearest2(const float* q, float r, int ignore) const {
    float best = FLT_MAX;
    for (int i = 0; i < size(); ++i) {
      const float d2 = distance2(at(i), q);
      if (i != ignore && d2 < r * r && d2 < best) best = d2;
    }
    return best;
  }
};

// Point sets: uniform in the box, clustered, on the box faces and edges,
// outside it, and a few that are not numbers.
std::vector<float> pointSet(int kind, int count, std::mt19937& rng) {
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::normal_distribution<float> spread(0.0f, 0.4f);
  std::vector<float> p;
  Vector3 centre[6];
  for (Vector3& c : centre)
    c.set(kOrigin.x + u(rng) * kSize.x, kOrigin.y + u(rng) * kSize.y, kOrigin.z + u(rng) * kSize.z);
  for (int i = 0; i < count; ++i) {
    float v[3];
    for (int a = 0; a < 3; ++a) {
      const float lo = kOrigin[a], size = kSize[a];
      switch (kind) {
        case 0:
          v[a] = lo + u(rng) * size;
          break;
        case 1:
          v[a] = centre[i % 6][a] + spread(rng);
          break;
        case 2: {
          // Exactly on a face (near or far) or at a bin boundary, else inside.
          const int pick = static_cast<int>(u(rng) * 4);
          v[a] = pick == 0   ? lo
                 : pick == 1 ? lo + size
                 : pick == 2 ? lo + size / 4
                             : lo + u(rng) * size;
          break;
        }
        default:
          v[a] = lo - size + u(rng) * 3 * size;
          break;
      }
    }
    p.insert(p.end(), v, v + 3);
  }
  if (kind == 3 && count > 4) {
    p[0] = kNaN;
    p[4] = kInf;
    p[8] = -kInf;
  }
  return p;
}

// Compares every query with the brute force at random positions and radii.
void expectAgrees(LocalityQuery& query, const Model& model, std::mt19937& rng, int queries) {
  ASSERT_EQ(query.getSize(), model.size());
  std::uniform_real_distribution<float> u(-0.5f, 1.5f);
  std::uniform_real_distribution<float> radius(0.0f, 4.0f);
  for (int k = 0; k < queries; ++k) {
    float q[3];
    if (k % 3 == 0 && model.size() > 0) {
      const float* p = model.at(k % model.size());  // at a point of the set
      std::copy(p, p + 3, q);
    } else {
      for (int a = 0; a < 3; ++a) q[a] = kOrigin[a] + u(rng) * kSize[a];
    }
    const float r = k % 17 == 0 ? 30.0f : radius(rng);
    ASSERT_EQ(query.findInRadius(q, r), model.inRadius(q, r)) << "query " << k << " radius " << r;

    const int nearest = query.findNearestNeighbor(q, r);
    const float best = model.nearest2(q, r, -1);
    if (best == FLT_MAX) {
      ASSERT_EQ(nearest, -1);
    } else {
      ASSERT_GE(nearest, 0);
      ASSERT_EQ(distance2(model.at(nearest), q), best);
    }
    if (model.size() > 0) {
      const int i = k % model.size();
      const int other = query.findNearestNeighbor(i, r);
      const float bestOther = model.nearest2(model.at(i), r, i);
      ASSERT_NE(other, i);
      if (bestOther == FLT_MAX) {
        ASSERT_EQ(other, -1);
      } else {
        ASSERT_GE(other, 0);
        ASSERT_EQ(distance2(model.at(other), model.at(i)), bestOther);
      }
    }
  }
}

LocalityQuery* makeQuery(int x = 8, int y = 5, int z = 4) {
  auto* query = new LocalityQuery();
  query->addRef();
  EXPECT_TRUE(query->init(kOrigin, kSize, x, y, z));
  return query;
}

void drop(LocalityQuery* query) {
  _mem_::releaseObject(query);
}

}  // namespace

// Every query agrees with brute force after set, add, remove and moves, on
// uniform, clustered, boundary and outside point sets; on a coarse lattice and
// on one of thousands of bins (bin numbers beyond the first sorting digit when
// proxies are laid out).
TEST(LocalityQuery, AgreesWithBruteForceThroughChanges) {
  std::mt19937 rng(37);
  for (int round = 0; round < 8; ++round) {
    const int kind = round % 4;
    SCOPED_TRACE("round " + std::to_string(round));
    LocalityQuery* query = round < 4 ? makeQuery() : makeQuery(20, 16, 12);
    Model model;
    model.points = pointSet(kind, 600, rng);
    query->set(model.points.data(), model.size());
    expectAgrees(*query, model, rng, 300);

    // Add more (reusing no proxies yet), then remove ranges; removed slots
    // take the last points of the set.
    const std::vector<float> more = pointSet(kind, 150, rng);
    EXPECT_EQ(query->add(more.data(), 150), 600);
    model.points.insert(model.points.end(), more.begin(), more.end());
    expectAgrees(*query, model, rng, 100);
    // The last two ranges pass the end of the set by then and do nothing.
    const int ranges[][2] = {{0, 1}, {100, 40}, {699, 10}, {0, 0}, {690, 10}, {-1, 2}};
    for (const auto& range : ranges) {
      query->remove(range[0], range[1]);
      if (range[0] < 0 || range[0] + range[1] > model.size()) continue;
      for (int k = range[1] - 1; k >= 0; --k) {
        const int index = range[0] + k, last = model.size() - 1;
        for (int a = 0; a < 3; ++a)
          std::swap(model.points[3 * index + a], model.points[3 * last + a]);
        model.points.resize(model.points.size() - 3);
      }
      expectAgrees(*query, model, rng, 60);
    }

    // Move every point (some out of the box and back), shrink, and regrow past
    // the largest size so far: spare proxies are reused and new ones made.
    std::normal_distribution<float> step(0.0f, 1.5f);
    for (float& v : model.points)
      if (std::isfinite(v)) v += step(rng);
    query->set(model.points.data(), model.size());
    expectAgrees(*query, model, rng, 100);
    model.points.resize(3 * 200);
    query->set(model.points.data(), 200);
    expectAgrees(*query, model, rng, 60);
    const std::vector<float> regrow = pointSet(kind, 700, rng);
    EXPECT_EQ(query->add(regrow.data(), 700), 200);
    model.points.insert(model.points.end(), regrow.begin(), regrow.end());
    expectAgrees(*query, model, rng, 100);
    drop(query);
  }
}

// All neighbour pairs match brute force; a limit keeps that many per point.
TEST(LocalityQuery, FindAllNeighbors) {
  std::mt19937 rng(41);
  LocalityQuery* query = makeQuery();
  Model model;
  model.points = pointSet(1, 400, rng);
  const std::vector<float> outside = pointSet(3, 50, rng);
  model.points.insert(model.points.end(), outside.begin(), outside.end());
  query->set(model.points.data(), model.size());
  const float r = 0.7f;
  std::vector<std::pair<int, int>> expected;
  std::vector<int> perPoint(model.size());
  for (int i = 0; i < model.size(); ++i) {
    for (int j = 0; j < model.size(); ++j) {
      if (i != j && distance2(model.at(i), model.at(j)) < r * r) {
        expected.emplace_back(i, j);
        ++perPoint[i];
      }
    }
  }
  std::vector<int> out;
  query->findAllNeighbors(r, -1, out);
  ASSERT_EQ(out.size() % 2, 0u);
  std::vector<std::pair<int, int>> pairs;
  for (size_t k = 0; k < out.size(); k += 2) pairs.emplace_back(out[k], out[k + 1]);
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, expected);
  EXPECT_GT(expected.size(), 1000u);

  query->findAllNeighbors(r, 3, out);
  std::vector<int> count(model.size());
  for (size_t k = 0; k < out.size(); k += 2) {
    ++count[out[k]];
    EXPECT_TRUE(
        std::binary_search(expected.begin(), expected.end(), std::make_pair(out[k], out[k + 1])));
  }
  for (int i = 0; i < model.size(); ++i) EXPECT_EQ(count[i], std::min(perPoint[i], 3)) << i;
  query->findAllNeighbors(r, 0, out);
  EXPECT_TRUE(out.empty());
  drop(query);
}

TEST(LocalityQuery, EdgeCases) {
  LocalityQuery* query = makeQuery();
  // A point on the far face belongs to the "other" list and is still found.
  const float points[] = {10, 20, 13, 9.5f, 19.5f, 12.5f, 0, 0, 0};
  query->set(points, 3);
  std::vector<int> found;
  query->findInRadius(points, 1.0f, found);
  EXPECT_EQ(found, (std::vector<int>{0, 1}));
  EXPECT_EQ(query->findNearestNeighbor(0, 1.0f), 1);
  EXPECT_EQ(query->findNearestNeighbor(1, 1.0f), 0);
  EXPECT_EQ(query->findNearestNeighbor(2, 1.0f), -1);

  // After remove(0, 1) of three points the former last answers to index 0.
  query->remove(0, 1);
  EXPECT_EQ(query->getSize(), 2);
  const float origin[] = {0, 0, 0};
  EXPECT_EQ(query->findNearestNeighbor(origin, 0.5f), 0);
  EXPECT_EQ(query->findNearestNeighbor(0, 100.0f), 1);
  // Ranges outside the set do nothing.
  query->remove(1, 2);
  query->remove(-1, 1);
  query->remove(0, -1);
  query->remove(2, 0);
  query->remove(INT32_MAX, INT32_MAX);
  EXPECT_EQ(query->getSize(), 2);

  // NaN and negative radii find nothing; NaN and infinite positions are
  // never found nor find anything; a huge radius finds every finite point.
  const float odd[] = {kNaN, 1, 1, 2, kInf, 2, 3, 3, 3, -kInf, -kInf, -kInf, 4, 4, 4};
  query->set(odd, 5);
  EXPECT_TRUE(query->findInRadius(&odd[6], kNaN).empty());
  EXPECT_TRUE(query->findInRadius(&odd[6], -1.0f).empty());
  EXPECT_EQ(query->findInRadius(&odd[6], 1e30f), (std::vector<int>{2, 4}));
  EXPECT_EQ(query->findInRadius(&odd[6], kInf), (std::vector<int>{2, 4}));
  EXPECT_EQ(query->findInRadius(&odd[6], FLT_MAX), (std::vector<int>{2, 4}));
  EXPECT_TRUE(query->findInRadius(&odd[0], kInf).empty());
  EXPECT_TRUE(query->findInRadius(&odd[3], kInf).empty());
  EXPECT_EQ(query->findNearestNeighbor(0, kInf), -1);
  EXPECT_EQ(query->findNearestNeighbor(2, kInf), 4);
  EXPECT_EQ(query->findNearestNeighbor(2, kNaN), -1);
  const float far[] = {1e18f, -1e18f, 1e18f};
  EXPECT_TRUE(query->findInRadius(far, 1.0f).empty());
  EXPECT_EQ(query->findInRadius(far, 1e19f), (std::vector<int>{2, 4}));
  drop(query);
}

// A database that was never made, or could not be, does nothing.
TEST(LocalityQuery, WithoutLatticeNothingHappens) {
  const float p[] = {1, 2, 3, 4, 5, 6};
  std::vector<int> found;
  auto check = [&](LocalityQuery& query) {
    EXPECT_FALSE(query.isReady());
    query.set(p, 2);
    EXPECT_EQ(query.add(p, 2), -1);
    query.remove(0, 1);
    EXPECT_EQ(query.getSize(), 0);
    query.findInRadius(p, 100.0f, found);
    EXPECT_TRUE(found.empty());
    query.findAllNeighbors(100.0f, -1, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(query.findNearestNeighbor(0, 100.0f), -1);
    EXPECT_EQ(query.findNearestNeighbor(p, 100.0f), -1);
  };
  LocalityQuery* query = new LocalityQuery();
  query->addRef();
  check(*query);

  const Vector3 bad[] = {Vector3(0, 1, 1), Vector3(1, -1, 1), Vector3(1, 1, kNaN),
                         Vector3(kInf, 1, 1)};
  for (const Vector3& size : bad) {
    ASSERT_TRUE(query->init(kOrigin, kSize, 2, 2, 2));
    query->set(p, 2);
    EXPECT_FALSE(query->init(kOrigin, size, 2, 2, 2));  // and the old set is gone
    check(*query);
  }
  EXPECT_FALSE(query->init(Vector3(kNaN, 0, 0), kSize, 2, 2, 2));
  EXPECT_FALSE(query->init(kOrigin, kSize, 0, 2, 2));
  EXPECT_FALSE(query->init(kOrigin, kSize, 2, -1, 2));
  EXPECT_FALSE(query->init(kOrigin, kSize, 65536, 65536, 2));  // 2^33 bins
  EXPECT_FALSE(query->init(kOrigin, kSize, INT32_MAX, INT32_MAX, INT32_MAX));
  check(*query);

  // A lattice of 125 million bins costs little until used, and works.
  ASSERT_TRUE(query->init(kOrigin, kSize, 500, 500, 500));
  query->set(p, 2);
  query->findInRadius(&p[3], 0.1f, found);
  EXPECT_EQ(found, (std::vector<int>{1}));
  query->findInRadius(p, 0.1f, found);  // outside the box
  EXPECT_EQ(found, (std::vector<int>{0}));
  drop(query);
}
