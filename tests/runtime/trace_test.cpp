// The trace line's exact text for a small world: every section, the
// entities of the kinds asked for, sounds and stops in order, the message,
// and JSON escaping and numbers that read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/trace.h"
#include "tests/runtime/fixtures.h"

namespace vl {
namespace {

struct Spark : EntityOf<Spark> {
    static constexpr KindInfo info{"spark"};
    int n = 3;
    bool lit = true;
    std::string label = "a\"b";
    Rgb col = colors::orange;
    std::vector<std::string> words{"x", "y"};
    void describe(FieldVisitor& v) const override {
        v.field("n", n);
        v.field("lit", lit);
        v.field("label", label);
        v.field("col", col);
        v.field("words", words);
    }
};

struct Dust : EntityOf<Dust> {
    static constexpr KindInfo info{"dust"};
};

// A world whose record is two fields, to keep the expected line short.
class Recorded : public World {
public:
    using World::World;
    double hp = 119.4;
    std::vector<std::string> list{"one", "two"};
    void describe_state(FieldVisitor& v) const override {
        v.field("HP", hp);
        v.field("list", list);
    }
};

TEST(Trace, FrameLineHoldsEverySectionInOrder) {
    Assets assets;
    assets.add(test::block_image("spark", 2, 2));
    Recorded w(assets, test::rooms({"room1"}), 1, {});
    w.start();
    w.create<Dust>(0, 0, 0);
    auto& s = w.create<Spark>(1.5, -2, 7);
    s.image = &assets.image("spark");
    s.speed = 0.1;
    w.create<Dust>(0, 0, 0);
    w.view.cam_x = 3;
    w.view.port_y = -0.5;
    w.begin_frame();

    const std::vector<SoundEvent> sounds{
        {SoundEvent::Type::Play, "hurt", 5}, {SoundEvent::Type::Stop, "bjm", 0}, {SoundEvent::Type::Play, "di", 1}};
    TraceKinds kinds;
    kinds.names = {"spark"};
    EXPECT_EQ(trace_frame(w, kinds, sounds, {"loser!"}),
              "{\"frame\":1,\"room\":\"room1\",\"global\":{\"HP\":119.4,\"list\":[\"one\",\"two\"]},"
              "\"counts\":{\"dust\":2,\"spark\":1},\"sounds\":[\"hurt\",\"di\"],\"stopped\":[\"bjm\"],"
              "\"view\":{\"cam_x\":3,\"cam_y\":0,\"cam_w\":640,\"cam_h\":480,\"angle\":0,\"port_x\":0,"
              "\"port_y\":-0.5},"
              "\"entities\":[{\"kind\":\"spark\",\"id\":2,\"x\":1.5,\"y\":-2,\"depth\":7,\"fields\":{"
              "\"xprevious\":1.5,\"yprevious\":-2,\"speed\":0.1,\"direction\":0,\"gravity\":0,"
              "\"gravity_direction\":270,\"xscale\":1,\"yscale\":1,\"rotation\":0,\"alpha\":1,\"image\":\"spark\","
              "\"frame\":0,\"anim_speed\":1,\"n\":3,\"lit\":true,\"label\":\"a\\\"b\",\"col\":[255,160,64],"
              "\"words\":[\"x\",\"y\"]}}],\"message\":\"loser!\"}");

    // No kinds asked for: no entities and, without a message, no message key.
    const std::string plain = trace_frame(w, {}, {}, {});
    EXPECT_NE(plain.find("\"entities\":[]}"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("message"), std::string::npos);

    // "all" lists every kind, removed entities left out, in creation order.
    w.remove(*w.find<Dust>());
    TraceKinds all;
    all.all = true;
    const std::string every = trace_frame(w, all, {}, {});
    EXPECT_LT(every.find("\"kind\":\"spark\""), every.find("\"kind\":\"dust\",\"id\":3"));
    EXPECT_EQ(every.find("\"id\":1"), std::string::npos);
    EXPECT_NE(every.find("\"counts\":{\"dust\":1,\"spark\":1}"), std::string::npos);
}

TEST(Trace, StringsAndNumbersAreValidJson) {
    struct S {
        std::string in, out;
    };
    const S strings[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s", "\"q\\\"b\\\\s\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"，：）\u200B", "\"，：）\u200B\""},       // characters pass through as UTF-8
        {"bad\xff\xc3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},  // malformed bytes become U+FFFD
    };
    for (const S& s : strings) {
        std::string out;
        json_string(out, s.in);
        EXPECT_EQ(out, s.out);
    }
    struct N {
        double v;
        const char* out;
    };
    const N numbers[] = {
        {120, "120"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.30000000000000004"},  // shortest text that reads back to the same double
        {1e21, "1e+21"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const N& n : numbers) {
        std::string out;
        json_number(out, n.v);
        EXPECT_EQ(out, n.out);
    }
}

TEST(Trace, HeaderNamesSeedFpsAndVersion) {
    EXPECT_EQ(trace_header(18446744073709551615ull, 30),
              std::string("{\"seed\":18446744073709551615,\"fps\":30,\"version\":\"") + VORLUMEN_VERSION + "\"}");
}

}  // namespace
}  // namespace vl
