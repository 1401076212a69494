/*
 * Mirrors the game's physics components into a Box2D world: rigidbodies become bodies, and
 * colliders become fixtures on the nearest enabled rigidbody at or above them, or on a static body
 * of their own. A step pushes changed settings and transforms into Box2D, advances it, and writes
 * moved poses back. Contacts are merely recorded while Box2D runs; dispatchContacts() later turns
 * them into component hooks, which may then change the world, something Box2D forbids during its
 * callbacks. Each component's backendHandle points to a record owned by the maps in Impl. Fixtures
 * and contact events carry collider ids instead of pointers, so an event about a removed collider
 * can be recognised and skipped.
 */
#include "platform/physics/Box2DWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include <box2d/box2d.h>

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"

namespace tiltaro {

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
constexpr float kMinExtent = 1e-4f;  // smallest radius or segment we build
constexpr float kMinPolygonArea = 1e-5f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool isFinite(float f) { return std::isfinite(f); }
bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Box2D expects finite, non-negative damping and friction, so -2, NaN and infinity all become 0.
float nonNegative(float f) { return isFinite(f) && f > 0.0f ? f : 0.0f; }

struct Pose {
    Vec2 position{};
    float rotation = 0.0f;  // degrees
    // Exact comparison is intended, as it detects changes. NaN differs even from itself, so a pose
    // holding one counts as changed at every sync.
    bool operator==(const Pose&) const = default;
};

Pose worldPose(const Transform& t) { return {t.position().xy(), t.rotation()}; }

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    // Reached only by a value outside the enumeration, which is treated as dynamic.
    return b2_dynamicBody;
}

// A copy of the component's settings as last applied. syncFromTransforms() compares it with the
// component to notice edits, as the component sends no notice of its own.
struct BodySettings {
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    float gravityScale = 0.0f;
    bool fixedRotation = false;
    bool continuous = false;
    bool operator==(const BodySettings&) const = default;
};

BodySettings settingsOf(const Rigidbody2D& rb) {
    // Filled by position, so the order must match the fields of BodySettings. A new setting has to
    // be added in both places and in applySettings().
    return {rb.bodyType,     rb.mass,          rb.linearDrag, rb.angularDrag,
            rb.gravityScale, rb.fixedRotation, rb.continuous};
}

// Everything a collider's fixtures were built from; a difference means rebuild.
struct ShapeParams {
    bool isTrigger = false;
    Vec2 offset{};
    // Fields that a collider's kind does not use keep their defaults, so one comparison serves
    // every kind.
    float radius = 0.0f;
    Vec2 size{};
    Vec2 a{};
    Vec2 b{};
    std::vector<Vec2> points;
    Vec2 scale{1.0f, 1.0f};
    Pose relative{};  // the collider's object in its body's frame
    bool operator==(const ShapeParams&) const = default;
};

using Shape = std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape>;

// A collider's class never changes, so it is told once when the collider joins the world.
enum class ShapeKind { Circle, Box, Capsule, Polygon, Edge, Unknown };

ShapeKind kindOf(const Collider2D& c) {
    if (dynamic_cast<const CircleCollider2D*>(&c)) return ShapeKind::Circle;
    if (dynamic_cast<const BoxCollider2D*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const CapsuleCollider2D*>(&c)) return ShapeKind::Capsule;
    if (dynamic_cast<const PolygonCollider2D*>(&c)) return ShapeKind::Polygon;
    if (dynamic_cast<const EdgeCollider2D*>(&c)) return ShapeKind::Edge;
    // shapesOf() reports this kind as an error and builds no fixtures for it.
    return ShapeKind::Unknown;
}

struct BodyRecord {
    uint64_t id = 0;
    // Not owned. destroyBody() and the world's destructor clear the component's handle before the
    // record goes.
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
    BodySettings settings;
    Pose synced;  // transform pose the body was last placed at or wrote back
};

struct ColliderRecord {
    uint64_t id = 0;
    Collider2D* component = nullptr;
    ShapeKind kind = ShapeKind::Unknown;
    // Whether the collider is live and which rigidbody it moves with, as of hierarchy version
    // lookedUpAt; both change only when components or the object tree change.
    uint64_t lookedUpAt = ~uint64_t{0};
    bool live = false;
    Rigidbody2D* attachedBody = nullptr;
    // After attach() exactly one of owner and staticBody is set. Both are null before that, and
    // after the owning body was destroyed while the collider was disabled.
    BodyRecord* owner = nullptr;   // attached rigidbody's body
    b2Body* staticBody = nullptr;  // own body when there is no rigidbody
    Pose synced;                   // for the own static body
    // Owned by the Box2D body. A capsule has up to three, an edge collider one per usable segment,
    // and a collider whose shape could not be built has none.
    std::vector<b2Fixture*> fixtures;
    ShapeParams params;
    // The values as set on the component, before clamping, so that an out-of-range value is not
    // seen as a change at every step.
    float friction = 0.0f;
    float bounciness = 0.0f;

    b2Body* body() const { return owner ? owner->body : staticBody; }
};

struct ContactEvent {
    bool begin = false;
    bool sensor = false;
    uint64_t a = 0;
    uint64_t b = 0;
    // The point and both velocities are filled only when a solid contact begins; otherwise they
    // stay zero.
    Vec2 point{};
    Vec2 velocityA{};
    Vec2 velocityB{};
};

using PairKey = std::pair<uint64_t, uint64_t>;
// Gives a pair the same key whichever side Box2D names first: (7, 3) and (3, 7) both become (3,
// 7).
PairKey keyOf(uint64_t a, uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

struct PairState {
    // A count, because a collider can have several fixtures: the pair has parted only when the
    // last of their contacts ends.
    int touching = 0;  // fixture contacts between the two colliders
    bool sensor = false;
    uint64_t enteredStep = 0;
};

class ContactRecorder final : public b2ContactListener {
public:
    std::vector<ContactEvent> events;

    void BeginContact(b2Contact* contact) override { record(contact, true); }
    // Also called outside a step: destroying a fixture ends its touching contacts, which keeps the
    // counts in PairState balanced when a collider is rebuilt.
    void EndContact(b2Contact* contact) override { record(contact, false); }

private:
    void record(b2Contact* contact, bool begin) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        ContactEvent e;
        e.begin = begin;
        e.sensor = fa->IsSensor() || fb->IsSensor();
        e.a = fa->GetUserData().pointer;
        e.b = fb->GetUserData().pointer;
        // Sensor contacts have no manifold, and an ended contact has no point left to report.
        if (begin && !e.sensor) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            int32 n = contact->GetManifold()->pointCount;
            b2Vec2 p = wm.points[0];
            // Two manifold points are reduced to their midpoint: (0, 0) and (2, 0) give (1, 0).
            if (n > 1) p = 0.5f * (wm.points[0] + wm.points[1]);
            e.point = fromB2(p);
            // Read now because the solver has not yet responded to this contact. After the step
            // these would be the velocities after the bounce.
            e.velocityA = fromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
            e.velocityB = fromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
        }
        events.push_back(e);
    }
};

class AabbCollector final : public b2QueryCallback {
public:
    std::vector<b2Fixture*> fixtures;
    bool ReportFixture(b2Fixture* fixture) override {
        fixtures.push_back(fixture);
        // Returning true tells Box2D to go on with the query; false would stop at the first
        // fixture.
        return true;
    }
};

// Area of the convex hull of points (monotone chain); tells whether Box2D can build a polygon.
float hullArea(std::vector<Vec2> pts) {
    // The chain needs the points ordered by x and then y. The vector was taken by value, so the
    // caller's order is kept.
    std::sort(pts.begin(), pts.end(),
              [](Vec2 l, Vec2 r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
    auto cross = [](Vec2 o, Vec2 p, Vec2 q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass walks back for the upper side; t keeps it from popping points of the lower
    // one. The start index needs at least one point, and makePolygon() has checked for three.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The chain ends by repeating its first point, so a triangle already gives k = 4.
    if (k < 4) return 0.0f;  // fewer than three distinct hull points
    float area = 0.0f;
    // Shoelace sum over the closed chain. For a unit square it is 2, and half of that is the area
    // 1.
    for (size_t i = 0; i + 1 < k; ++i)
        area += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
    return 0.5f * std::fabs(area);
}

// Points within the welding distance Box2D merges count as one.
size_t distinctPoints(const std::vector<Vec2>& pts) {
    // The square of half the slop, to compare with squared lengths and avoid a root.
    const float weld = 0.25f * b2_linearSlop * b2_linearSlop;
    size_t n = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        bool unique = true;
        for (size_t j = 0; j < i && unique; ++j) unique = (pts[i] - pts[j]).lengthSquared() >= weld;
        n += unique ? 1 : 0;
    }
    return n;
}

std::optional<b2PolygonShape> makePolygon(const std::vector<Vec2>& pts) {
    // Box2D asserts on polygons it cannot build, so every precondition is tested here and an empty
    // result lets the caller log an error instead.
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
    for (Vec2 p : pts)
        if (!isFinite(p)) return {};
    if (distinctPoints(pts) < 3 || hullArea(pts) < kMinPolygonArea) return {};
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < pts.size(); ++i) v[i] = toB2(pts[i]);
    b2PolygonShape shape;
    // Box2D builds the convex hull of the points: their order does not matter, and a concave
    // outline loses its dents.
    shape.Set(v, static_cast<int32>(pts.size()));
    return shape;
}

std::optional<b2CircleShape> makeCircle(Vec2 center, float radius) {
    // The finite test comes first because a NaN radius would pass the comparison with kMinExtent.
    if (!isFinite(center) || !isFinite(radius) || radius < kMinExtent) return {};
    b2CircleShape shape;
    shape.m_p = toB2(center);
    shape.m_radius = radius;
    return shape;
}

}  // namespace

struct Box2DWorld::Impl {
    AppContext& app;
    // Declared before world and therefore destroyed after it, so the listener pointer held by the
    // world stays valid for the world's whole life.
    ContactRecorder recorder;
    b2World world{b2Vec2(0.0f, 0.0f)};
    // Records are held by pointer so their addresses stay fixed; backendHandle and
    // ColliderRecord::owner rely on that.
    std::map<uint64_t, std::unique_ptr<BodyRecord>> bodies;         // by creation order
    std::map<uint64_t, std::unique_ptr<ColliderRecord>> colliders;  // by creation order
    std::map<PairKey, PairState> pairs;
    // Shared by bodies and colliders. Counting from 1 leaves 0, the default in ContactEvent,
    // naming no collider.
    uint64_t nextId = 1;
    uint64_t stepIndex = 0;
    // Set only while destroyBody() re-attaches colliders, so that attachedBody() passes over the
    // rigidbody that is leaving.
    const Rigidbody2D* removing = nullptr;

    explicit Impl(AppContext& a) : app(a) {
        world.SetContactListener(&recorder);
        world.SetAllowSleeping(false);
    }

    static BodyRecord* recordOf(const Rigidbody2D& rb) {
        return static_cast<BodyRecord*>(rb.backendHandle);
    }
    ColliderRecord* findCollider(uint64_t id) {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    void logError(const Component& c, const std::string& what) {
        app.log().error("Physics: " + what + " on object \"" + c.gameObject().name() + "\"");
    }

    // ------------------------------------------------------------ bodies

    // Like Collider2D::attachedRigidbody, but skips the body being removed: a rigidbody that is
    // being destroyed still counts as enabled while its onDisable runs.
    Rigidbody2D* attachedBody(const Collider2D& c) const {
        // Walks up from the collider's own object, so the nearest enabled rigidbody wins over
        // those further up.
        for (GameObject* o = &c.gameObject(); o; o = o->parent())
            if (auto* rb = o->getComponent<Rigidbody2D>();
                rb && rb != removing && rb->isActiveAndEnabled())
                return rb;
        return nullptr;
    }

    BodyRecord* ensureBody(Rigidbody2D& rb) {
        // Makes the call repeatable: attach() uses it both to create a body and to look up an
        // existing one.
        if (auto* br = recordOf(rb)) return br;
        auto rec = std::make_unique<BodyRecord>();
        rec->id = nextId++;
        rec->component = &rb;
        Pose pose = worldPose(rb.transform());
        b2BodyDef def;
        def.type = toB2(rb.bodyType);
        if (isFinite(pose.position) && isFinite(pose.rotation)) {
            def.position = toB2(pose.position);
            def.angle = pose.rotation * kDegToRad;
        } else {
            logError(rb, "body placed at a non-finite pose; kept at the origin");
        }
        rec->synced = pose;
        rec->body = world.CreateBody(&def);
        // The record in the map: ids are never reused, so the new one always goes in.
        const uint64_t id = rec->id;
        BodyRecord* br = bodies.try_emplace(id, std::move(rec)).first->second.get();
        // Must be set before the loop below. attach() calls ensureBody() for this same rigidbody
        // and has to find the record, or it would create bodies without end.
        rb.backendHandle = br;
        applySettings(*br);

        // Colliders already present (on this object or children) now move with this body.
        for (auto& [id, cr] : colliders)
            if (cr->owner != br && attachedBody(*cr->component) == &rb) attach(*cr);
        applyMass(*br);
        return br;
    }

    void applySettings(BodyRecord& br) {
        Rigidbody2D& rb = *br.component;
        b2Body* body = br.body;
        br.settings = settingsOf(rb);
        if (body->GetType() != toB2(rb.bodyType)) body->SetType(toB2(rb.bodyType));
        body->SetLinearDamping(nonNegative(rb.linearDrag));
        body->SetAngularDamping(nonNegative(rb.angularDrag));
        body->SetGravityScale(isFinite(rb.gravityScale) ? rb.gravityScale : 0.0f);
        body->SetFixedRotation(rb.fixedRotation);
        body->SetBullet(rb.continuous);
        // Has to come last, because changing the type or the fixed rotation makes Box2D recompute
        // the mass from the fixtures.
        applyMass(br);
    }

    // Mass exactly as set; shapes give the centre and the inertia's distribution.
    void applyMass(BodyRecord& br) {
        b2Body* body = br.body;
        // Static and kinematic bodies have no mass in Box2D, so there is nothing to set.
        if (body->GetType() != b2_dynamicBody) return;
        float shapeMass = 0.0f;
        b2Vec2 moment(0.0f, 0.0f);
        float inertiaAtOrigin = 0.0f;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData md;
            // With density 1 the mass is the shape's area, and md.I is taken about the body's
            // origin, so the contributions can simply be added.
            f->GetShape()->ComputeMass(&md, 1.0f);
            shapeMass += md.mass;
            moment += md.mass * md.center;
            inertiaAtOrigin += md.I;
        }
        float mass = br.component->mass;
        // Only the body gets the fallback; the component keeps its bad value, so the error can
        // appear again whenever the mass is reapplied.
        if (!isFinite(mass) || mass <= 0.0f) {
            logError(*br.component, "mass must be positive; using 1");
            mass = 1.0f;
        }
        b2MassData out;
        out.mass = mass;
        out.center.SetZero();
        out.I = 0.0f;
        // Edges have no area. A body with edges alone, or with no fixtures, keeps its mass at the
        // origin and zero inertia, so contacts cannot spin it.
        if (shapeMass > 0.0f) {
            out.center = (1.0f / shapeMass) * moment;
            // Parallel axis theorem: move to the centre, scale to the wanted mass, move back to
            // the origin as Box2D expects. A 2 by 1 box centred at (1, 0) has area 2 and inertia
            // 2.83 at the origin, 0.83 at its centre. With mass 6 that becomes 0.83 * 3 + 6 * 1 =
            // 8.5.
            float inertiaAtCenter = inertiaAtOrigin - shapeMass * b2Dot(out.center, out.center);
            if (inertiaAtCenter > 0.0f)
                out.I = inertiaAtCenter * (mass / shapeMass) + mass * b2Dot(out.center, out.center);
        }
        body->SetMassData(&out);
    }

    void destroyBody(BodyRecord& br) {
        std::vector<ColliderRecord*> moved;
        for (auto& [id, cr] : colliders) {
            if (cr->owner != &br) continue;
            // Must precede DestroyBody(), which frees the body's fixtures itself and would leave
            // the record holding dead pointers.
            destroyFixtures(*cr);
            cr->owner = nullptr;
            moved.push_back(cr.get());
        }
        world.DestroyBody(br.body);
        Rigidbody2D* rb = br.component;
        rb->backendHandle = nullptr;
        // Frees the record br refers to, so only rb and the collected colliders may be used from
        // here on.
        bodies.erase(br.id);
        // Colliders still enabled fall back to a parent's body or a static body of their own.
        removing = rb;
        for (ColliderRecord* cr : moved)
            if (cr->component->isActiveAndEnabled()) attach(*cr);
        removing = nullptr;
    }

    // ------------------------------------------------------------ colliders

    ShapeParams paramsOf(const ColliderRecord& cr, const Rigidbody2D* rb) const {
        const Collider2D& c = *cr.component;
        ShapeParams p;
        p.isTrigger = c.isTrigger;
        p.offset = c.offset;
        switch (cr.kind) {
            case ShapeKind::Circle:
                p.radius = static_cast<const CircleCollider2D&>(c).radius;
                break;
            case ShapeKind::Box: p.size = static_cast<const BoxCollider2D&>(c).size; break;
            case ShapeKind::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider2D&>(c);
                p.a = capsule.a;
                p.b = capsule.b;
                p.radius = capsule.radius;
                break;
            }
            case ShapeKind::Polygon:
                p.points = static_cast<const PolygonCollider2D&>(c).points;
                break;
            case ShapeKind::Edge: p.points = static_cast<const EdgeCollider2D&>(c).points; break;
            case ShapeKind::Unknown: break;
        }
        // Only x and y matter in the plane. The signs are kept, so a negative scale mirrors the
        // shape.
        const Vec3 s = c.transform().lossyScale();
        p.scale = {s.x, s.y};
        p.relative = relativePose(c, rb);
        return p;
    }

    // The collider's object in its body's frame; zero when the body is on the same object.
    static Pose relativePose(const Collider2D& c, const Rigidbody2D* rb) {
        if (!rb || &rb->gameObject() == &c.gameObject()) return {};
        Pose body = worldPose(rb->transform());
        Pose own = worldPose(c.transform());
        // The offset is turned back by the body's rotation. With the body at (1, 0) turned 90
        // degrees and the collider's object at (1, 2) turned 90, the offset (0, 2) becomes (2, 0)
        // and the relative rotation 0.
        return {rotate(own.position - body.position, -body.rotation),
                wrapAngle(own.rotation - body.rotation)};
    }

    // Same answer as paramsOf(cr, rb) != cr.params, without building (and allocating) params.
    static bool shapeChanged(const ColliderRecord& cr, const Rigidbody2D* rb) {
        const Collider2D& c = *cr.component;
        // A parameter added to paramsOf() must be compared here too, or its edits would not reach
        // the fixtures.
        const ShapeParams& p = cr.params;
        if (c.isTrigger != p.isTrigger || c.offset != p.offset) return true;
        switch (cr.kind) {
            case ShapeKind::Circle:
                if (static_cast<const CircleCollider2D&>(c).radius != p.radius) return true;
                break;
            case ShapeKind::Box:
                if (static_cast<const BoxCollider2D&>(c).size != p.size) return true;
                break;
            case ShapeKind::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider2D&>(c);
                if (capsule.a != p.a || capsule.b != p.b || capsule.radius != p.radius) return true;
                break;
            }
            case ShapeKind::Polygon:
                if (static_cast<const PolygonCollider2D&>(c).points != p.points) return true;
                break;
            case ShapeKind::Edge:
                if (static_cast<const EdgeCollider2D&>(c).points != p.points) return true;
                break;
            case ShapeKind::Unknown: break;
        }
        const Vec3 s = c.transform().lossyScale();
        if (Vec2{s.x, s.y} != p.scale) return true;
        return relativePose(c, rb) != p.relative;
    }

    // Shapes in the body's frame.
    std::vector<Shape> shapesOf(const ColliderRecord& cr) {
        const Collider2D& c = *cr.component;
        const ShapeParams& p = cr.params;
        // Scales first, then rotates, then shifts. For scale (2, 1), relative rotation 90 and
        // position (0, 3), the point (1, 0) becomes (2, 0), then (0, 2), then (0, 5).
        auto map = [&](Vec2 local) {
            Vec2 scaled{local.x * p.scale.x, local.y * p.scale.y};
            return p.relative.position + rotate(scaled, p.relative.rotation);
        };
        // A Box2D circle cannot become an ellipse, so the larger scale counts: (2, -3) multiplies
        // the radius by 3.
        const float radiusScale = std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
        std::vector<Shape> out;
        // Logs and yields no shapes. The collider stays registered without fixtures, and a later
        // change to its parameters makes rebuild() try again.
        auto fail = [&](const char* what) {
            logError(c, what);
            out.clear();
            return out;
        };

        if (cr.kind == ShapeKind::Circle) {
            auto s = makeCircle(map(p.offset), p.radius * radiusScale);
            if (!s) return fail("circle collider needs a positive radius and scale");
            out.emplace_back(*s);
        } else if (cr.kind == ShapeKind::Box) {
            Vec2 h = p.size * 0.5f;
            // A negative scale reverses the order of the corners, which is harmless because the
            // polygon is built as a hull.
            std::vector<Vec2> corners = {
                map(p.offset + Vec2{-h.x, -h.y}), map(p.offset + Vec2{h.x, -h.y}),
                map(p.offset + Vec2{h.x, h.y}), map(p.offset + Vec2{-h.x, h.y})};
            auto s = makePolygon(corners);
            if (!s) return fail("box collider needs a non-zero size and scale");
            out.emplace_back(*s);
        } else if (cr.kind == ShapeKind::Capsule) {
            Vec2 a = map(p.offset + p.a);
            Vec2 b = map(p.offset + p.b);
            float r = p.radius * radiusScale;
            auto ca = makeCircle(a, r);
            if (!ca || !isFinite(b)) return fail("capsule collider needs a positive radius");
            out.emplace_back(*ca);
            Vec2 d = b - a;
            // End points closer than this leave the single circle, as there is no direction to
            // build a middle part along.
            if (d.length() >= kMinExtent) {
                // The normal scaled to the radius gives the sides of the middle rectangle. For a =
                // (0, 0), b = (4, 0) and r = 1 it is (0, 1), and the corners are (0, -1), (4, -1),
                // (4, 1) and (0, 1).
                Vec2 n = Vec2{-d.y, d.x}.normalized() * r;
                auto body = makePolygon({a - n, b - n, b + n, a + n});
                auto cb = makeCircle(b, r);
                if (body && cb) {
                    out.emplace_back(*body);
                    out.emplace_back(*cb);
                }
            }
        } else if (cr.kind == ShapeKind::Polygon) {
            std::vector<Vec2> pts;
            pts.reserve(p.points.size());
            for (Vec2 q : p.points) pts.push_back(map(p.offset + q));
            auto s = makePolygon(pts);
            if (!s) return fail("polygon collider needs 3 to 8 points enclosing an area");
            out.emplace_back(*s);
        } else if (cr.kind == ShapeKind::Edge) {
            // Neighbouring points form one segment each, so three points give two edges. The i + 1
            // form also copes with an empty list. An unusable segment is skipped and the others
            // are kept.
            for (size_t i = 0; i + 1 < p.points.size(); ++i) {
                Vec2 a = map(p.offset + p.points[i]);
                Vec2 b = map(p.offset + p.points[i + 1]);
                if (!isFinite(a) || !isFinite(b) || (b - a).length() < kMinExtent) continue;
                b2EdgeShape edge;
                // Two-sided, so the edge collides from either side and the order of its points
                // does not matter.
                edge.SetTwoSided(toB2(a), toB2(b));
                out.emplace_back(edge);
            }
            if (out.empty()) return fail("edge collider needs two distinct points");
        } else {
            return fail("unknown collider shape");
        }
        return out;
    }

    void buildFixtures(ColliderRecord& cr) {
        b2Body* body = cr.body();
        // Expects cr.params to be current and cr.fixtures to be empty, since new fixtures are
        // appended.
        if (!body) return;
        const Collider2D& c = *cr.component;
        cr.friction = c.friction;
        cr.bounciness = c.bounciness;
        for (Shape& shape : shapesOf(cr)) {
            b2FixtureDef def;
            def.shape = std::visit([](auto& s) -> const b2Shape* { return &s; }, shape);
            def.friction = nonNegative(c.friction);
            // Held to 0 to 1, so a bounciness of 1.5 acts as 1.
            def.restitution = std::min(nonNegative(c.bounciness), 1.0f);
            def.restitutionThreshold = kRestitutionThreshold;
            // Any positive density serves here, because applyMass() replaces the mass Box2D
            // derives from it. Callers must therefore run applyMass() on the owner afterwards.
            def.density = 1.0f;
            def.isSensor = c.isTrigger;
            def.userData.pointer = static_cast<uintptr_t>(cr.id);
            // Box2D clones the shape, so the temporary list from shapesOf() may go when the loop
            // ends.
            cr.fixtures.push_back(body->CreateFixture(&def));
        }
    }

    void destroyFixtures(ColliderRecord& cr) {
        b2Body* body = cr.body();
        // The body must still be the one the fixtures were built on, so call this before changing
        // owner or staticBody. With no fixtures a null body is harmless.
        for (b2Fixture* f : cr.fixtures) body->DestroyFixture(f);
        cr.fixtures.clear();
    }

    // Builds the collider on its attached rigidbody's body, or on a static body of its own.
    void attach(ColliderRecord& cr) {
        // Creating the body first may attach this collider already; the rest then redoes it.
        Rigidbody2D* rb = attachedBody(*cr.component);
        BodyRecord* target = rb ? ensureBody(*rb) : nullptr;
        // Read after ensureBody(), whose nested attach() may already have changed the owner.
        BodyRecord* oldOwner = cr.owner;
        if (!cr.fixtures.empty()) destroyFixtures(cr);
        cr.owner = target;
        if (cr.owner && cr.staticBody) {
            // The fixtures were destroyed above, so none of the record's pointers are lost with
            // this body.
            world.DestroyBody(cr.staticBody);
            cr.staticBody = nullptr;
        }
        if (!cr.owner && !cr.staticBody) {
            Pose pose = worldPose(cr.component->transform());
            b2BodyDef def;
            def.type = b2_staticBody;
            if (isFinite(pose.position) && isFinite(pose.rotation)) {
                def.position = toB2(pose.position);
                def.angle = pose.rotation * kDegToRad;
            }
            cr.synced = pose;
            cr.staticBody = world.CreateBody(&def);
        }
        // Taken after the body is settled, because the relative pose depends on it, and before
        // buildFixtures(), which reads it.
        cr.params = paramsOf(cr, rb);
        buildFixtures(cr);
        // Removing fixtures made Box2D recompute the old body's mass from density, so the mass set
        // on its component has to be restored.
        if (oldOwner && oldOwner != cr.owner) applyMass(*oldOwner);
        if (cr.owner) applyMass(*cr.owner);
    }

    void rebuild(ColliderRecord& cr, ShapeParams params) {
        // Ends the collider's current contacts. If it still touches something, the next step
        // begins them anew, and dispatch() reports another enter for that pair.
        destroyFixtures(cr);
        cr.params = std::move(params);
        buildFixtures(cr);
        if (cr.owner) applyMass(*cr.owner);
    }

    void destroyCollider(ColliderRecord& cr) {
        BodyRecord* owner = cr.owner;
        destroyFixtures(cr);
        if (cr.staticBody) world.DestroyBody(cr.staticBody);
        cr.component->backendHandle = nullptr;
        // Copied because the erase below destroys the record, and cr with it.
        const uint64_t id = cr.id;
        colliders.erase(id);
        // Drops the pairs at once. The end events just recorded for this collider will be skipped,
        // as its id can no longer be found.
        std::erase_if(pairs,
                      [&](const auto& p) { return p.first.first == id || p.first.second == id; });
        if (owner) applyMass(*owner);
    }

    // ------------------------------------------------------------ transform sync

    bool placeBody(b2Body* body, const Pose& pose, const Component& c) {
        if (!isFinite(pose.position) || !isFinite(pose.rotation)) {
            logError(c, "transform is not finite; body left where it was");
            // The caller then leaves its synced pose alone, so a NaN pose is tried and logged
            // again at the next sync.
            return false;
        }
        // A jump, not a movement: the body's velocity is kept and nothing between the two poses is
        // hit.
        body->SetTransform(toB2(pose.position), pose.rotation * kDegToRad);
        body->SetAwake(true);
        return true;
    }

    void syncFromTransforms() {
        for (auto& [id, br] : bodies) {
            if (settingsOf(*br->component) != br->settings) applySettings(*br);
            Pose pose = worldPose(br->component->transform());
            // Only a pose that differs from the last exchanged one is pushed. writeBack() updates
            // synced too, so the simulation's own movement does not return here as a jump.
            if (pose != br->synced && placeBody(br->body, pose, *br->component)) br->synced = pose;
        }
        const uint64_t version = app.hierarchyVersion();
        for (auto& [id, cr] : colliders) {
            Collider2D& c = *cr->component;
            // Walking up the tree for each collider at every step would be wasteful, so the
            // answers are kept until the hierarchy version changes.
            if (cr->lookedUpAt != version) {
                cr->live = c.isActiveAndEnabled();
                cr->attachedBody = cr->live ? attachedBody(c) : nullptr;
                cr->lookedUpAt = version;
            }
            if (!cr->live) continue;
            Rigidbody2D* rb = cr->attachedBody;
            // Catches a collider whose body is gone as well as one that now belongs to another
            // rigidbody, or to none.
            if (!cr->body() || rb != (cr->owner ? cr->owner->component : nullptr)) {
                // May add to bodies through ensureBody(), but not to colliders, so this loop's
                // iterator stays valid.
                attach(*cr);
                continue;
            }
            // buildFixtures() also records the current friction and bounciness, so after a rebuild
            // the material check below finds no difference.
            if (shapeChanged(*cr, rb)) rebuild(*cr, paramsOf(*cr, rb));
            if (c.friction != cr->friction || c.bounciness != cr->bounciness) updateMaterial(*cr);
            if (cr->staticBody) {
                Pose pose = worldPose(c.transform());
                if (pose != cr->synced && placeBody(cr->staticBody, pose, c)) cr->synced = pose;
            }
        }
    }

    void updateMaterial(ColliderRecord& cr) {
        const Collider2D& c = *cr.component;
        cr.friction = c.friction;
        cr.bounciness = c.bounciness;
        for (b2Fixture* f : cr.fixtures) {
            f->SetFriction(nonNegative(c.friction));
            f->SetRestitution(std::min(nonNegative(c.bounciness), 1.0f));
        }
        // A contact keeps the friction and restitution mixed when it was created. Without this
        // reset, colliders already touching would go on with the old values.
        for (b2ContactEdge* e = cr.body()->GetContactList(); e; e = e->next) {
            e->contact->ResetFriction();
            e->contact->ResetRestitution();
        }
    }

    void writeBack() {
        for (auto& [id, br] : bodies) {
            if (br->body->GetType() == b2_staticBody) continue;
            // Box2D lets the angle grow over full turns, so it is wrapped before it is compared
            // and stored.
            Pose pose{fromB2(br->body->GetPosition()), wrapAngle(br->body->GetAngle() * kRadToDeg)};
            if (pose == br->synced) continue;
            Transform& t = br->component->transform();
            // Box2D knows nothing of z, so the transform's own depth is kept.
            t.setPosition(Vec3(pose.position, t.position().z));
            t.setRotation(pose.rotation);
            // Read back instead of storing pose, as the transform may round the values. Otherwise
            // the next sync would take the difference for a move by the game.
            br->synced = worldPose(t);
        }
    }

    // ------------------------------------------------------------ contacts

    template <class F>
    void notify(const ColliderRecord& receiver, F&& hook) {
        GameObject& own = receiver.component->gameObject();
        std::vector<GameObject*> targets{&own};
        if (receiver.owner) {
            GameObject& bodyObject = receiver.owner->component->gameObject();
            // A collider on a child object also informs the components beside its rigidbody; when
            // both are on one object, that object is told once.
            if (&bodyObject != &own) targets.push_back(&bodyObject);
        }
        for (GameObject* target : targets) {
            std::vector<Component*> components;
            // Copied first, so a hook that adds components does not disturb the iteration. Each
            // one's state is tested just before its call, since an earlier hook may have disabled
            // it.
            for (const auto& c : target->components()) components.push_back(c.get());
            for (Component* c : components)
                if (c->isActiveAndEnabled()) hook(*c);
        }
    }

    void dispatch() {
        // Taken out before any hook runs. A hook that removes a collider records end events, and
        // these collect in the emptied list for the next dispatch.
        std::vector<ContactEvent> events = std::move(recorder.events);
        recorder.events.clear();

        // An enter stays listed even if the same batch also ends the contact, so a brief touch is
        // still reported.
        std::vector<ContactEvent> enters;
        for (const ContactEvent& e : events) {
            if (!findCollider(e.a) || !findCollider(e.b)) continue;
            PairKey key = keyOf(e.a, e.b);
            if (e.begin) {
                PairState& st = pairs[key];
                // Only the first contact of a pair counts as an enter: a capsule meeting the
                // ground with three fixtures gives three begin events and one hook per receiving
                // component.
                if (st.touching++ == 0) {
                    st.sensor = e.sensor;
                    st.enteredStep = stepIndex;
                    enters.push_back(e);
                }
            } else if (auto it = pairs.find(key); it != pairs.end() && --it->second.touching <= 0) {
                pairs.erase(it);
            }
        }
        // Keys are copied because a hook that removes a collider erases entries from pairs. Only
        // sensor pairs get stay hooks, from the step after they entered: entered in step 5, first
        // stay after step 6.
        std::vector<PairKey> stays;
        for (const auto& [key, st] : pairs)
            if (st.sensor && st.touching > 0 && st.enteredStep < stepIndex) stays.push_back(key);

        // Game code may disable colliders from any hook; look both sides up again before each.
        auto live = [&](uint64_t a, uint64_t b) -> std::pair<ColliderRecord*, ColliderRecord*> {
            ColliderRecord* ra = findCollider(a);
            ColliderRecord* rb = findCollider(b);
            // Two colliders without a rigidbody do not collide in Box2D. The case arises when a
            // hook has removed the body a contact belonged to.
            if (!ra || !rb || (!ra->owner && !rb->owner)) return {nullptr, nullptr};
            return {ra, rb};
        };
        for (const ContactEvent& e : enters) {
            for (int side = 0; side < 2; ++side) {
                auto [self, other] = side == 0 ? live(e.a, e.b) : live(e.b, e.a);
                // If either collider is gone, neither side is told any more, including the second
                // side when the first one's hook caused it.
                if (!self) break;
                Collider2D& otherCollider = *other->component;
                if (e.sensor) {
                    notify(*self, [&](Component& c) { c.onTriggerEnter2D(otherCollider); });
                    continue;
                }
                Collision2D collision;
                collision.gameObject = &otherCollider.gameObject();
                collision.collider = &otherCollider;
                // Seen from the receiver: collider is the other party, and otherCollider is the
                // receiver's own.
                collision.otherCollider = self->component;
                // The receiver's velocity minus the other's. With A moving at (3, 0) and B at
                // rest, A is told (3, 0) and B (-3, 0).
                collision.relativeVelocity =
                    side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
                collision.point = e.point;
                notify(*self, [&](Component& c) { c.onCollisionEnter2D(collision); });
            }
        }
        for (const PairKey& key : stays) {
            for (int side = 0; side < 2; ++side) {
                auto [self, other] =
                    side == 0 ? live(key.first, key.second) : live(key.second, key.first);
                if (!self) break;
                Collider2D& otherCollider = *other->component;
                notify(*self, [&](Component& c) { c.onTriggerStay2D(otherCollider); });
            }
        }
    }

    // ------------------------------------------------------------ queries

    std::vector<Collider2D*> overlapCircle(Vec2 point, float radius) {
        // A radius of 0 is allowed and tests a single point.
        if (!isFinite(point) || !isFinite(radius) || radius < 0.0f) {
            app.log().error("Physics: overlapCircleAll needs a finite point and radius >= 0");
            return {};
        }
        // Lets the query see objects moved since the last step. It may therefore create bodies or
        // rebuild fixtures, so it is more than a read.
        syncFromTransforms();
        AabbCollector collector;
        b2AABB box;
        box.lowerBound = toB2(point - Vec2{radius, radius});
        box.upperBound = toB2(point + Vec2{radius, radius});
        // The box only gathers candidates. The exact test below discards fixtures that merely come
        // near the circle, such as those at the corners of its box.
        world.QueryAABB(&collector, box);

        b2CircleShape probe;
        probe.m_radius = radius;
        b2Transform probeAt(toB2(point), b2Rot(0.0f));
        // Keyed by id, so a capsule hit through several fixtures is returned once, and the result
        // follows creation order.
        std::set<uint64_t> hits;
        for (b2Fixture* f : collector.fixtures) {
            const b2Shape* shape = f->GetShape();
            for (int32 i = 0; i < shape->GetChildCount(); ++i) {
                if (b2TestOverlap(&probe, 0, shape, i, probeAt, f->GetBody()->GetTransform())) {
                    hits.insert(f->GetUserData().pointer);
                    break;
                }
            }
        }
        std::vector<Collider2D*> out;
        for (uint64_t id : hits)
            if (ColliderRecord* cr = findCollider(id)) out.push_back(cr->component);
        return out;
    }
};

Box2DWorld::Box2DWorld(AppContext& app) : impl_(std::make_unique<Impl>(app)) {}

Box2DWorld::~Box2DWorld() {
    // Components outliving the world must not keep handles into it.
    for (auto& [id, br] : impl_->bodies) br->component->backendHandle = nullptr;
    for (auto& [id, cr] : impl_->colliders) cr->component->backendHandle = nullptr;
    impl_->world.SetContactListener(nullptr);
}

void Box2DWorld::step(float dt) {
    // Written so that NaN is refused too. A refused step does not advance stepIndex.
    if (!isFinite(dt) || dt <= 0.0f) {
        impl_->app.log().error("Physics: step needs a positive time");
        return;
    }
    ++impl_->stepIndex;
    // The order matters: edits by the game must be in before Box2D moves anything, and results go
    // back to the transforms after it.
    impl_->syncFromTransforms();
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->writeBack();
}

void Box2DWorld::dispatchContacts() { impl_->dispatch(); }

std::vector<Collider2D*> Box2DWorld::overlapCircleAll(Vec2 point, float radius) {
    return impl_->overlapCircle(point, radius);
}

void Box2DWorld::addBody(Rigidbody2D& body) {
    if (body.isActiveAndEnabled()) impl_->ensureBody(body);
}

void Box2DWorld::removeBody(Rigidbody2D& body) {
    if (BodyRecord* br = Impl::recordOf(body)) impl_->destroyBody(*br);
}

void Box2DWorld::addCollider(Collider2D& collider) {
    // A collider that already has a record is left alone, so adding it twice does not create a
    // second set of fixtures.
    if (collider.backendHandle || !collider.isActiveAndEnabled()) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->id = impl_->nextId++;
    rec->component = &collider;
    rec->kind = kindOf(collider);
    ColliderRecord* cr = rec.get();
    impl_->colliders.emplace(cr->id, std::move(rec));
    // Map entry and handle are in place before attach(), because creating the rigidbody's body
    // there walks the map to pick up its colliders, this one included.
    collider.backendHandle = cr;
    impl_->attach(*cr);
}

void Box2DWorld::removeCollider(Collider2D& collider) {
    // destroyCollider() clears the handle, so a second removal does nothing.
    if (auto* cr = static_cast<ColliderRecord*>(collider.backendHandle))
        impl_->destroyCollider(*cr);
}

Vec2 Box2DWorld::velocity(const Rigidbody2D& body) const {
    BodyRecord* br = Impl::recordOf(body);
    return br ? fromB2(br->body->GetLinearVelocity()) : Vec2{};
}

void Box2DWorld::setVelocity(Rigidbody2D& body, Vec2 v) {
    BodyRecord* br = Impl::recordOf(body);
    // Without a body the value is dropped, not remembered, so a velocity set before the body
    // exists has no effect.
    if (!br) return;
    if (!isFinite(v)) return impl_->logError(body, "velocity is not finite; ignored");
    br->body->SetLinearVelocity(toB2(v));
}

float Box2DWorld::angularVelocity(const Rigidbody2D& body) const {
    BodyRecord* br = Impl::recordOf(body);
    // Box2D works in radians per second and this interface in degrees; setAngularVelocity()
    // converts the other way.
    return br ? br->body->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void Box2DWorld::setAngularVelocity(Rigidbody2D& body, float degreesPerSecond) {
    BodyRecord* br = Impl::recordOf(body);
    if (!br) return;
    if (!isFinite(degreesPerSecond))
        return impl_->logError(body, "angular velocity is not finite; ignored");
    br->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Box2DWorld::addForce(Rigidbody2D& body, Vec2 force) {
    BodyRecord* br = Impl::recordOf(body);
    if (!br) return;
    if (!isFinite(force)) return impl_->logError(body, "force is not finite; ignored");
    // Acts during the next step, after which Box2D clears it, so a steady push has to be applied
    // again before each step. Only dynamic bodies respond.
    br->body->ApplyForceToCenter(toB2(force), true);
}

void Box2DWorld::addImpulse(Rigidbody2D& body, Vec2 impulse) {
    BodyRecord* br = Impl::recordOf(body);
    if (!br) return;
    if (!isFinite(impulse)) return impl_->logError(body, "impulse is not finite; ignored");
    // Changes the velocity at once by impulse over mass: an impulse of 6 on a mass of 2 adds 3.
    // Only dynamic bodies respond.
    br->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

std::unique_ptr<IPhysicsWorld> makeBox2DWorld(AppContext& app) {
    return std::make_unique<Box2DWorld>(app);
}

}  // namespace tiltaro
