#include "geometry/vertexcut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace {

// Beyond these sizes an outline is not cut here (the caller falls back).
const size_t largestEdgeCount = 20000;
const size_t largestCrossingCount = 20000;
const size_t largestVertexCount = 6000;

struct vec_t {
    double x = 0, y = 0;
};

vec_t sub(vec_t a, vec_t b) { return {a.x - b.x, a.y - b.y}; }
double cross(vec_t a, vec_t b) { return a.x * b.y - a.y * b.x; }
double dot(vec_t a, vec_t b) { return a.x * b.x + a.y * b.y; }
double orient(vec_t a, vec_t b, vec_t c) { return cross(sub(b, a), sub(c, a)); }

// The vertices of the cut, each once by its exact coordinates.
struct vertexTable_t {
    std::vector<vec_t> points;
    std::vector<bool> original;  // a vertex of the input, not a crossing
    std::map<std::pair<double, double>, int32_t> index;

    int32_t id(vec_t p, bool isOriginal) {
        auto [it, added] = index.try_emplace({p.x, p.y}, int32_t(points.size()));
        if (added) {
            points.push_back(p);
            original.push_back(isOriginal);
        } else if (isOriginal) {
            original[it->second] = true;
        }
        return it->second;
    }
};

struct edge_t {
    int32_t from = 0, to = 0;
    int16_t tile = -1;
};

// An input edge and the parameters along it where others meet it.
struct segment_t {
    vec_t a, b;
    int16_t tile = -1;
    std::vector<std::pair<double, vec_t>> cuts;  // (t along a->b, point)
};

bool onSegment(vec_t p, vec_t a, vec_t b) {
    return orient(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

double along(vec_t p, vec_t a, vec_t b) {
    vec_t d = sub(b, a);
    return dot(sub(p, a), d) / dot(d, d);
}

// Records where segments i and j meet: end points lying on the other
// segment keep their own coordinates; a proper crossing adds one point,
// computed once for both. False when the crossing budget is spent.
bool meet(segment_t& s, segment_t& t, size_t& crossings, bool& touched) {
    vec_t a = s.a, b = s.b, c = t.a, d = t.b;
    double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    auto cutAt = [&](segment_t& seg, vec_t p) {
        double u = along(p, seg.a, seg.b);
        if (u > 0 && u < 1) {
            seg.cuts.push_back({u, p});
            touched = true;
        }
    };
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
        if (++crossings > largestCrossingCount) return false;
        double u = o3 / (o3 - o4);
        vec_t p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)};
        s.cuts.push_back({u, p});
        t.cuts.push_back({along(p, c, d), p});
        touched = true;
        return true;
    }
    if (onSegment(c, a, b)) cutAt(s, c);
    if (onSegment(d, a, b)) cutAt(s, d);
    if (onSegment(a, c, d)) cutAt(t, a);
    if (onSegment(b, c, d)) cutAt(t, b);
    return true;
}

// The input edges split at every meeting point, with the edges that lie on
// top of each other cancelled in pairs (the even-odd rule). False when the
// outline is too large or too tangled.
bool splitEdges(const std::vector<shape_t>& loops, vertexTable_t& table, std::vector<edge_t>& edges,
                bool& touched) {
    std::vector<segment_t> segments;
    for (const shape_t& loop : loops) {
        for (int32_t i = 0; i < loop.count; ++i) {
            const point_t& p = loop.points[i];
            const point_t& q = loop.points[(i + 1) % loop.count];
            if (p.x == q.x && p.y == q.y) continue;
            segments.push_back({{p.x, p.y}, {q.x, q.y}, p.edgeTile, {}});
        }
    }
    if (segments.size() > largestEdgeCount) return false;
    // Sweep along x: only segments whose x ranges overlap can meet.
    std::vector<size_t> order(segments.size());
    std::iota(order.begin(), order.end(), 0);
    auto minX = [&](size_t i) { return std::min(segments[i].a.x, segments[i].b.x); };
    auto maxX = [&](size_t i) { return std::max(segments[i].a.x, segments[i].b.x); };
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return minX(i) < minX(j); });
    size_t crossings = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        for (size_t m = k + 1; m < order.size() && minX(order[m]) <= maxX(order[k]); ++m) {
            segment_t& s = segments[order[k]];
            segment_t& t = segments[order[m]];
            if (std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y)) >
                std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y)))
                continue;
            if (!meet(s, t, crossings, touched)) return false;
        }
    }
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, edge_t>> parity;
    for (segment_t& s : segments) {
        std::sort(s.cuts.begin(), s.cuts.end(),
                  [](const auto& l, const auto& r) { return l.first < r.first; });
        int32_t prev = table.id(s.a, true);
        auto add = [&](int32_t next) {
            if (next == prev) return;
            auto key = std::minmax(prev, next);
            auto& entry = parity[{key.first, key.second}];
            if (entry.first++ > 0) touched = true;
            if (entry.first == 1 || entry.second.tile == -1) entry.second = {prev, next, s.tile};
            prev = next;
        };
        for (const auto& cut : s.cuts) add(table.id(cut.second, false));
        add(table.id(s.b, true));
    }
    for (const auto& [key, entry] : parity)
        if (entry.first % 2 == 1) edges.push_back(entry.second);
    return true;
}

// Even-odd test of p against the kept edges.
bool insideRegion(vec_t p, const std::vector<edge_t>& edges, const vertexTable_t& table) {
    bool inside = false;
    for (const edge_t& e : edges) {
        vec_t a = table.points[e.from], b = table.points[e.to];
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// Turns every edge so that the region lies to its left.
void orientEdges(std::vector<edge_t>& edges, const vertexTable_t& table) {
    std::vector<edge_t> oriented = edges;
    for (edge_t& e : oriented) {
        vec_t a = table.points[e.from], b = table.points[e.to];
        vec_t d = sub(b, a);
        double length = std::sqrt(dot(d, d));
        double offset = std::min(1e-3, length * 1e-3);
        vec_t probe{(a.x + b.x) / 2 - d.y / length * offset, (a.y + b.y) / 2 + d.x / length * offset};
        if (!insideRegion(probe, edges, table)) std::swap(e.from, e.to);
    }
    edges = std::move(oriented);
}

// The edges traced into closed loops of vertex ids. At a vertex where several
// edges leave, the walk takes the first one clockwise from the way back,
// which keeps the region on the left and parts loops that only touch.
std::vector<std::vector<int32_t>> traceLoops(const std::vector<edge_t>& edges, const vertexTable_t& table) {
    std::vector<std::vector<size_t>> leaving(table.points.size());
    for (size_t i = 0; i < edges.size(); ++i) leaving[edges[i].from].push_back(i);
    std::vector<bool> used(edges.size(), false);
    std::vector<std::vector<int32_t>> loops;
    const double turn = 2 * 3.141592653589793;
    // Every edge belongs to exactly one loop: the edge that follows another
    // is fixed by the rule, whether taken already or not.
    auto following = [&](size_t e) {
        int32_t v = edges[e].to;
        vec_t back = sub(table.points[edges[e].from], table.points[v]);
        double backAngle = std::atan2(back.y, back.x);
        size_t best = SIZE_MAX;
        double bestTurn = 0;
        for (size_t out : leaving[v]) {
            vec_t d = sub(table.points[edges[out].to], table.points[v]);
            double clockwise = std::fmod(backAngle - std::atan2(d.y, d.x) + 2 * turn, turn);
            if (clockwise == 0) clockwise = turn;
            if (best == SIZE_MAX || clockwise < bestTurn) {
                best = out;
                bestTurn = clockwise;
            }
        }
        return best;
    };
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        std::vector<int32_t> loop;
        size_t e = first;
        bool closed = false;
        for (size_t steps = 0; steps <= edges.size(); ++steps) {
            used[e] = true;
            loop.push_back(edges[e].from);
            e = following(e);
            if (e == first) {
                closed = true;
                break;
            }
            if (e == SIZE_MAX || used[e]) break;
        }
        if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

double twiceArea(const std::vector<int32_t>& loop, const vertexTable_t& table) {
    double sum = 0;
    for (size_t i = 0; i < loop.size(); ++i)
        sum += cross(table.points[loop[i]], table.points[loop[(i + 1) % loop.size()]]);
    return sum;
}

bool insideLoop(vec_t p, const std::vector<int32_t>& loop, const vertexTable_t& table) {
    bool inside = false;
    for (size_t i = 0; i < loop.size(); ++i) {
        vec_t a = table.points[loop[i]], b = table.points[loop[(i + 1) % loop.size()]];
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// A point just inside the region next to the hole's longest edge.
vec_t besideHole(const std::vector<int32_t>& hole, const vertexTable_t& table) {
    size_t best = 0;
    double bestLength = -1;
    for (size_t i = 0; i < hole.size(); ++i) {
        vec_t d = sub(table.points[hole[(i + 1) % hole.size()]], table.points[hole[i]]);
        if (dot(d, d) > bestLength) {
            bestLength = dot(d, d);
            best = i;
        }
    }
    vec_t a = table.points[hole[best]], b = table.points[hole[(best + 1) % hole.size()]];
    vec_t d = sub(b, a);
    double length = std::sqrt(dot(d, d));
    double offset = std::min(1e-3, length * 1e-3);
    return {(a.x + b.x) / 2 - d.y / length * offset, (a.y + b.y) / 2 + d.x / length * offset};
}

// ---- Hole bridging and ear clipping -----------------------------------------

// True when the direction from ring vertex i toward m lies inside the
// region's corner there.
bool opensToward(const std::vector<int32_t>& ring, size_t i, vec_t m, const vertexTable_t& table) {
    size_t n = ring.size();
    vec_t a = table.points[ring[(i + n - 1) % n]], b = table.points[ring[i]], c = table.points[ring[(i + 1) % n]];
    if (orient(a, b, c) >= 0) return orient(a, b, m) >= 0 && orient(b, c, m) >= 0;
    return orient(a, b, m) >= 0 || orient(b, c, m) >= 0;
}

// Joins the holes into the outline: each hole's rightmost vertex M is linked
// to a vertex of the outline that it sees, found along the ray toward +x.
// The ring repeats M and that vertex. Holes go rightmost first.
bool bridgeHoles(std::vector<int32_t>& ring, std::vector<std::vector<int32_t>> holes, const vertexTable_t& table) {
    const auto& P = table.points;
    auto rightmost = [&](const std::vector<int32_t>& loop) {
        size_t best = 0;
        for (size_t i = 1; i < loop.size(); ++i)
            if (P[loop[i]].x > P[loop[best]].x || (P[loop[i]].x == P[loop[best]].x && P[loop[i]].y < P[loop[best]].y))
                best = i;
        return best;
    };
    std::sort(holes.begin(), holes.end(), [&](const auto& l, const auto& r) {
        return P[l[rightmost(l)]].x > P[r[rightmost(r)]].x;
    });
    for (const auto& hole : holes) {
        size_t mi = rightmost(hole);
        vec_t m = P[hole[mi]];
        // Nearest crossing of the ray from m toward +x with an edge of the ring.
        size_t hit = SIZE_MAX;
        double hitX = 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            vec_t a = P[ring[i]], b = P[ring[(i + 1) % ring.size()]];
            // The ring runs with the region on its left: the ray leaves the
            // region through an edge running toward growing y.
            if (!(a.y <= m.y && b.y >= m.y) || a.y == b.y) continue;
            double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < m.x) continue;
            if (hit == SIZE_MAX || x < hitX) {
                hit = i;
                hitX = x;
            }
        }
        if (hit == SIZE_MAX) return false;
        vec_t a = P[ring[hit]], b = P[ring[(hit + 1) % ring.size()]];
        size_t visible = a.x > b.x ? hit : (hit + 1) % ring.size();
        if (hitX == a.x && m.y == a.y) visible = hit;
        else if (hitX == b.x && m.y == b.y) visible = (hit + 1) % ring.size();
        else {
            // Reflex vertices inside the triangle (m, hit point, candidate)
            // may block the view: the one nearest the ray in angle wins.
            vec_t h{hitX, m.y};
            vec_t c = P[ring[visible]];
            double bestTan = 0;
            bool blocked = false;
            for (size_t i = 0; i < ring.size(); ++i) {
                vec_t p = P[ring[i]];
                if (i == visible || p.x < m.x) continue;
                vec_t prev = P[ring[(i + ring.size() - 1) % ring.size()]];
                vec_t next = P[ring[(i + 1) % ring.size()]];
                bool reflex = orient(prev, p, next) < 0;
                if (!reflex) continue;
                double s1 = orient(m, h, p), s2 = orient(h, c, p), s3 = orient(c, m, p);
                bool inTriangle = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
                if (!inTriangle) continue;
                double tangent = std::fabs(p.y - m.y) / (p.x - m.x + 1e-300);
                if (!blocked || tangent < bestTan ||
                    (tangent == bestTan && p.x < P[ring[visible]].x)) {
                    blocked = true;
                    bestTan = tangent;
                    visible = i;
                }
            }
        }
        // A vertex the ring passes twice: take the visit whose corner opens toward m.
        if (!opensToward(ring, visible, m, table)) {
            for (size_t i = 0; i < ring.size(); ++i)
                if (ring[i] == ring[visible] && opensToward(ring, i, m, table)) {
                    visible = i;
                    break;
                }
        }
        std::vector<int32_t> joined(ring.begin(), ring.begin() + visible + 1);
        for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(mi + k) % hole.size()]);
        joined.insert(joined.end(), ring.begin() + visible, ring.end());
        ring = std::move(joined);
    }
    return true;
}

bool inTriangle(vec_t p, vec_t a, vec_t b, vec_t c) {
    return orient(a, b, p) >= 0 && orient(b, c, p) >= 0 && orient(c, a, p) >= 0;
}

// Ear clipping of the ring; triangles of vertex ids. False when no ear can be
// found although area is left.
bool clipEars(const std::vector<int32_t>& ring, const vertexTable_t& table,
              std::vector<std::array<int32_t, 3>>& triangles) {
    const auto& P = table.points;
    size_t n = ring.size();
    std::vector<size_t> prev(n), next(n);
    for (size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    // Only a reflex vertex can lie inside a candidate ear, and clipping
    // never makes a vertex reflex: the reflex vertices of the start, by x,
    // are all an ear test has to look at.
    std::vector<bool> alive(n, true);
    std::vector<std::pair<double, size_t>> reflex;
    for (size_t i = 0; i < n; ++i)
        if (!(orient(P[ring[prev[i]]], P[ring[i]], P[ring[next[i]]]) > 0)) reflex.push_back({P[ring[i]].x, i});
    std::sort(reflex.begin(), reflex.end());
    auto isEar = [&](size_t i) {
        int32_t a = ring[prev[i]], b = ring[i], c = ring[next[i]];
        if (!(orient(P[a], P[b], P[c]) > 0)) return false;
        double minX = std::min({P[a].x, P[b].x, P[c].x}), maxX = std::max({P[a].x, P[b].x, P[c].x});
        double minY = std::min({P[a].y, P[b].y, P[c].y}), maxY = std::max({P[a].y, P[b].y, P[c].y});
        auto it = std::lower_bound(reflex.begin(), reflex.end(), std::make_pair(minX, size_t(0)));
        for (; it != reflex.end() && it->first <= maxX; ++it) {
            size_t j = it->second;
            int32_t v = ring[j];
            if (!alive[j] || v == a || v == b || v == c) continue;
            if (P[v].y < minY || P[v].y > maxY) continue;
            if (orient(P[ring[prev[j]]], P[v], P[ring[next[j]]]) > 0) continue;  // no longer reflex
            if (inTriangle(P[v], P[a], P[b], P[c])) return false;
        }
        return true;
    };
    size_t left = n, cur = 0, stalled = 0;
    while (left > 3) {
        if (isEar(cur)) {
            triangles.push_back({ring[prev[cur]], ring[cur], ring[next[cur]]});
        } else if (stalled > left) {
            // No ear in a full round: drop a corner without area, if any.
            bool dropped = false;
            for (size_t k = 0, j = cur; k < left; ++k, j = next[j]) {
                if (orient(P[ring[prev[j]]], P[ring[j]], P[ring[next[j]]]) == 0) {
                    cur = j;
                    dropped = true;
                    break;
                }
            }
            if (!dropped) return false;
        } else {
            cur = next[cur];
            ++stalled;
            continue;
        }
        next[prev[cur]] = next[cur];
        prev[next[cur]] = prev[cur];
        alive[cur] = false;
        cur = prev[cur];
        --left;
        stalled = 0;
    }
    if (orient(P[ring[prev[cur]]], P[ring[cur]], P[ring[next[cur]]]) > 0)
        triangles.push_back({ring[prev[cur]], ring[cur], ring[next[cur]]});
    return true;
}

// ---- Merging into convex pieces ---------------------------------------------

using piece_t = std::vector<int32_t>;

// Removes corners where the shape runs straight on or doubles back; the
// merged edge keeps the first tile of the two.
void dropStraightCorners(shape_t& shape) {
    std::vector<point_t>& p = shape.points;
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size(), before = (i + n - 1) % n;
            vec_t a{p[before].x, p[before].y}, b{p[i].x, p[i].y}, c{p[(i + 1) % n].x, p[(i + 1) % n].y};
            bool same = a.x == b.x && a.y == b.y;
            if (!same && orient(a, b, c) != 0) continue;
            if (p[before].edgeTile == -1) p[before].edgeTile = p[i].edgeTile;
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    shape.count = int32_t(p.size());
}

// Merges neighbouring pieces across shared edges while the union stays
// convex, which it does when the two corners where the pieces join are.
std::vector<piece_t> mergePieces(std::vector<piece_t> pieces, const vertexTable_t& table) {
    const auto& P = table.points;
    std::map<std::pair<int32_t, int32_t>, size_t> owner;  // directed edge -> piece
    for (size_t p = 0; p < pieces.size(); ++p)
        for (size_t i = 0; i < pieces[p].size(); ++i)
            owner[{pieces[p][i], pieces[p][(i + 1) % pieces[p].size()]}] = p;
    std::vector<bool> alive(pieces.size(), true);
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (!alive[p]) continue;
        piece_t& mine = pieces[p];
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < mine.size(); ++i) {
                size_t n = mine.size();
                int32_t u = mine[i], v = mine[(i + 1) % n];
                auto it = owner.find({v, u});
                if (it == owner.end() || it->second == p || !alive[it->second]) continue;
                size_t q = it->second;
                const piece_t& other = pieces[q];
                size_t m = other.size(), j = 0;
                while (j < m && !(other[j] == v && other[(j + 1) % m] == u)) ++j;
                if (j == m) continue;
                int32_t beforeU = mine[(i + n - 1) % n], afterV = mine[(i + 2) % n];
                int32_t afterU = other[(j + 2) % m], beforeV = other[(j + m - 1) % m];
                if (orient(P[beforeU], P[u], P[afterU]) < 0 || orient(P[beforeV], P[v], P[afterV]) < 0) continue;
                // Mine up to u, the other's vertices from after u to before v, then mine on from v.
                piece_t joined(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(i + 1));
                for (size_t k = 2; k < m; ++k) joined.push_back(other[(j + k) % m]);
                joined.insert(joined.end(), mine.begin() + static_cast<std::ptrdiff_t>(i + 1), mine.end());
                for (size_t k = 0; k < m; ++k) owner.erase({other[k], other[(k + 1) % m]});
                owner.erase({u, v});
                alive[q] = false;
                mine = std::move(joined);
                size_t added = m - 2;
                for (size_t k = i; k <= i + added; ++k) owner[{mine[k], mine[(k + 1) % mine.size()]}] = p;
                merged = true;
            }
        }
    }
    std::vector<piece_t> kept;
    for (size_t p = 0; p < pieces.size(); ++p)
        if (alive[p]) kept.push_back(std::move(pieces[p]));
    return kept;
}

// Merges the two ends of every edge shorter than `shortest`, keeping an
// original vertex where there is one.
void mergeTinyEdges(std::vector<piece_t>& pieces, const vertexTable_t& table, double shortest) {
    std::vector<int32_t> into(table.points.size());
    std::iota(into.begin(), into.end(), 0);
    auto root = [&](int32_t v) {
        while (into[v] != v) v = into[v] = into[into[v]];
        return v;
    };
    bool any = false;
    for (const piece_t& piece : pieces) {
        for (size_t i = 0; i < piece.size(); ++i) {
            int32_t u = root(piece[i]), v = root(piece[(i + 1) % piece.size()]);
            vec_t d = sub(table.points[u], table.points[v]);
            if (u == v || !(dot(d, d) < shortest * shortest)) continue;
            if (table.original[v] && !table.original[u]) std::swap(u, v);
            into[v] = u;
            any = true;
        }
    }
    if (!any) return;
    for (piece_t& piece : pieces) {
        piece_t merged;
        for (int32_t v : piece) {
            int32_t r = root(v);
            if (merged.empty() || merged.back() != r) merged.push_back(r);
        }
        while (merged.size() > 1 && merged.front() == merged.back()) merged.pop_back();
        piece = std::move(merged);
    }
}

}  // namespace

vertexCut_t cutAlongVertices(const std::vector<shape_t>& loops, double shortestEdge) {
    vertexCut_t cut;
    vertexTable_t table;
    std::vector<edge_t> edges;
    bool touched = false;
    if (!splitEdges(loops, table, edges, touched)) return cut;
    if (table.points.size() > largestVertexCount) return cut;
    orientEdges(edges, table);
    std::map<std::pair<int32_t, int32_t>, int16_t> outlineTiles;
    for (const edge_t& e : edges) outlineTiles[{e.from, e.to}] = e.tile;

    std::vector<std::vector<int32_t>> outers, holes;
    for (auto& loop : traceLoops(edges, table)) {
        double area = twiceArea(loop, table);
        if (area > 0) outers.push_back(std::move(loop));
        else if (area < 0) holes.push_back(std::move(loop));
    }
    size_t inputLoops = 0;
    for (const shape_t& loop : loops) inputLoops += loop.count >= 3 ? 1 : 0;
    cut.cleaned = touched || outers.size() > 1 || outers.size() + holes.size() != inputLoops;

    // Each hole belongs to the smallest outline around it.
    std::vector<std::vector<std::vector<int32_t>>> holesOf(outers.size());
    for (auto& hole : holes) {
        vec_t probe = besideHole(hole, table);
        size_t best = SIZE_MAX;
        for (size_t o = 0; o < outers.size(); ++o) {
            if (!insideLoop(probe, outers[o], table)) continue;
            if (best == SIZE_MAX || twiceArea(outers[o], table) < twiceArea(outers[best], table)) best = o;
        }
        if (best != SIZE_MAX) holesOf[best].push_back(std::move(hole));
    }

    std::vector<piece_t> pieces;
    for (size_t o = 0; o < outers.size(); ++o) {
        std::vector<int32_t> ring = outers[o];
        if (!bridgeHoles(ring, holesOf[o], table)) return cut;
        std::vector<std::array<int32_t, 3>> triangles;
        if (!clipEars(ring, table, triangles)) return cut;
        std::vector<piece_t> part;
        for (const auto& t : triangles) part.push_back({t[0], t[1], t[2]});
        for (piece_t& piece : mergePieces(std::move(part), table)) pieces.push_back(std::move(piece));
    }
    mergeTinyEdges(pieces, table, shortestEdge);
    for (piece_t& piece : pieces) {
        if (piece.size() < 3) continue;
        shape_t shape;
        for (size_t i = 0; i < piece.size(); ++i) {
            auto tile = outlineTiles.find({piece[i], piece[(i + 1) % piece.size()]});
            vec_t p = table.points[piece[i]];
            shape.points.push_back({p.x, p.y, tile == outlineTiles.end() ? int16_t(-1) : tile->second});
        }
        shape.count = int32_t(shape.points.size());
        dropStraightCorners(shape);
        if (shape.count >= 3 && twiceSignedArea(shape) > 0) cut.pieces.push_back(std::move(shape));
    }
    cut.complete = true;
    return cut;
}
