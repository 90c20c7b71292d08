// Each look parameter, set through the host to a value of its own, moves its own field of the
// rendered settings record and no other, as its row of the expected listing says (ExpectedParam.h).

#include "ExpectedParam.h"
#include "LookModuleParams.h"
#include "ProbeHost.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class FieldKind { Flag, Int, Float };

struct RecordField {
    const char* name;
    std::size_t offset;
    FieldKind kind;
};

template <class Field> constexpr FieldKind kindOf();
template <> constexpr FieldKind kindOf<bool>() {
    return FieldKind::Flag;
}
template <> constexpr FieldKind kindOf<int>() {
    return FieldKind::Int;
}
template <> constexpr FieldKind kindOf<float>() {
    return FieldKind::Float;
}

// Every field of the record, padding left out, read from the record's definition. Nested member
// designators in offsetof are supported by every compiler the project builds with.
const RecordField kRecordFields[] = {
#define RECORD_LEAF(path, type)                                                                    \
    {#path, offsetof(VOR::MorvelaneModulesSettings, path), kindOf<type>()},
#include "recordLeaves.inc"
#undef RECORD_LEAF
};

double fieldValue(const VOR::MorvelaneModulesSettings& settings, const RecordField& field) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&settings) + field.offset;
    switch (field.kind) {
    case FieldKind::Flag: {
        bool flag = false;
        std::memcpy(&flag, bytes, sizeof flag);
        return flag ? 1.0 : 0.0;
    }
    case FieldKind::Int: {
        int number = 0;
        std::memcpy(&number, bytes, sizeof number);
        return number;
    }
    case FieldKind::Float: {
        float number = 0.0f;
        std::memcpy(&number, bytes, sizeof number);
        return number;
    }
    }
    return 0.0;
}

std::size_t fieldSize(FieldKind kind) {
    return kind == FieldKind::Flag ? sizeof(bool) : 4;
}

// The fields whose bytes differ between the two records.
std::set<std::string> movedFields(const VOR::MorvelaneModulesSettings& a,
                                  const VOR::MorvelaneModulesSettings& b) {
    std::set<std::string> moved;
    for (const RecordField& field : kRecordFields) {
        const unsigned char* left = reinterpret_cast<const unsigned char*>(&a) + field.offset;
        const unsigned char* right = reinterpret_cast<const unsigned char*>(&b) + field.offset;
        if (std::memcmp(left, right, fieldSize(field.kind)) != 0) {
            moved.insert(field.name);
        }
    }
    return moved;
}

const RecordField& recordField(const std::string& name) {
    for (const RecordField& field : kRecordFields) {
        if (name == field.name) {
            return field;
        }
    }
    throw std::invalid_argument("no record field " + name);
}

using namespace expected;

// The four look modules as the host must show them, with what each look value moves.
const Param kLookModuleRows[] = {
#include "expected/freqSepParams.inc"
#include "expected/halationParams.inc"
#include "expected/diffusionParams.inc"
#include "expected/grainParams.inc"
};

class Wiring : public ProbeHost {};

TEST_F(Wiring, EveryParameterMovesItsOwnFieldsAndNoOther) {
    const VOR::MorvelaneModulesSettings baseline = settingsAt(0.0);
    for (const Param& row : kLookModuleRows) {
        if (!row.wiring) {
            continue;
        }
        SCOPED_TRACE(row.name);
        const LookWiring& c = *row.wiring;
        ASSERT_NE(c.value, defaultValue(row.name));
        const ofxhost::ParamValue before = value(row.name);
        instance.setValue(row.name, c.value);
        const VOR::MorvelaneModulesSettings moved = settingsAt(0.0);

        std::set<std::string> expected;
        for (const RecordMove& field : c.moves) {
            expected.insert(field.field);
            // Doubles are narrowed to float on their way into the record.
            const double actual = fieldValue(moved, recordField(field.field));
            EXPECT_NEAR(actual, field.value, 1e-6 * std::max(1.0, std::fabs(field.value)))
                << field.field;
        }
        EXPECT_EQ(movedFields(moved, baseline), expected);

        instance.setValue(row.name, before);
        EXPECT_TRUE(movedFields(settingsAt(0.0), baseline).empty());
    }
}

// The default look that tests and benchmarks start from is the record of a new instance. The
// probe builds no global settings module, so its part stays at the record's own defaults.
TEST_F(Wiring, TheDefaultLookIsWhatANewInstanceRenders) {
    const VOR::MorvelaneModulesSettings rendered = settingsAt(0.0);
    instance.setValue(lookModulesProbe::kRenderDefaultLook, true);
    const VOR::MorvelaneModulesSettings declared = settingsAt(0.0);
    for (const std::string& field : movedFields(rendered, declared)) {
        EXPECT_EQ(field.rfind("globalSettings.", 0), 0u) << field << " differs";
    }
}

TEST_F(Wiring, CoversEveryValueOfTheLookModules) {
    std::set<std::string> covered;
    for (const Param& row : kLookModuleRows) {
        if (row.wiring) {
            EXPECT_TRUE(covered.insert(row.name).second) << row.name << " listed twice";
        }
    }
    std::set<std::string> described;
    for (const auto& param : instance.effect().params().params()) {
        if (isLookValue(*param)) {
            described.insert(param->name());
        }
    }
    EXPECT_EQ(covered, described);
}

TEST_F(Wiring, EveryNumberSetIsUsedOnce) {
    std::set<double> numbers;
    for (const Param& row : kLookModuleRows) {
        if (!row.wiring || row.wiring->value.kind() == ofxhost::ParamValue::Kind::Boolean) {
            continue;
        }
        EXPECT_TRUE(numbers.insert(row.wiring->value.asDouble()).second) << row.name;
    }
}

} // namespace
