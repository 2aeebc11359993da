// The texts of VST 3, CLAP and LV2 are one: a parameter's title, and its value's text at every
// step, mark and a spread of continuous values (VST 3 at its grid value, CLAP at the plain
// value, LV2 as the labels of its scale points and enumerations).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "FormatsUnderTest.h"
#include "PluginCore.h"

namespace ondrel::testing {
namespace {

struct Lv2Port {
    std::string name;
    std::map<double, std::string> labels;  // by port value
};

// The control ports of a generated bundle description by symbol; empty without one.
std::map<std::string, Lv2Port> readPorts(const std::string& ttl) {
    std::map<std::string, Lv2Port> ports;
    if (ttl.empty()) return ports;
    std::ifstream file(ttl);
    EXPECT_TRUE(file) << ttl;
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const std::regex symbol(R"re(lv2:symbol "([^"]*)")re");
    const std::regex name(R"re(lv2:name "([^"]*)")re");
    const std::regex point(R"re(rdfs:label "([^"]*)" ;\s*rdf:value ([-+0-9.eE]+))re");
    std::vector<std::pair<std::string, std::size_t>> starts;
    for (auto m = std::sregex_iterator(all.begin(), all.end(), symbol); m != std::sregex_iterator();
         ++m)
        starts.push_back({(*m)[1], std::size_t(m->position())});
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].second : all.size();
        const std::string block = all.substr(starts[i].second, end - starts[i].second);
        Lv2Port& port = ports[starts[i].first];
        std::smatch m;
        if (std::regex_search(block, m, name)) port.name = m[1];
        for (auto p = std::sregex_iterator(block.begin(), block.end(), point);
             p != std::sregex_iterator(); ++p)
            port.labels[std::stod((*p)[2])] = (*p)[1];
    }
    return ports;
}

// The values worth a text: every step, else the marks and 33 evenly spaced values.
std::vector<double> gridOf(const ParameterDescription& p) {
    std::vector<double> values;
    if (p.isStepped()) {
        for (int32_t k = 0; k < p.stepCount; ++k) values.push_back(k);
        return values;
    }
    for (int i = 0; i < p.numMarks; ++i) values.push_back(double(p.marks[i]));
    for (int i = 0; i <= 32; ++i) values.push_back(double(float(i) / 32.0f));
    return values;
}

// For a step k or a continuous value: VST 3's grid value and the plain (CLAP, LV2) value.
double vst3Value(const ParameterDescription& p, double v) {
    return p.isStepped() ? v / double(p.stepCount - 1) : v;
}
double plainValue(const ParameterDescription& p, double v) {
    return p.isStepped() ? double(p.firstStep) + v : v;
}

bool isPadded(const std::string& text) {
    return text.empty() || text.front() == ' ' || text.back() == ' ';
}

const ParameterDescription& parameterAt(const EffectFormats& e, int32_t position) {
    return position == e.numParams() ? kBypassParameter : e.parameter(position);
}

class TextsAcrossFormats : public ::testing::TestWithParam<EffectFormats> {
  protected:
    const EffectFormats& e = GetParam();
    std::unique_ptr<host::Vst3Plugin> vst3 = loadVst3(e, false);
    std::unique_ptr<host::ClapPlugin> clap = loadClap(e, false);
    std::map<std::string, Lv2Port> lv2 = readPorts(e.lv2Ttl);
};

TEST_P(TextsAcrossFormats, TitlesAreTheSameAndUnpadded) {
    // VST 3 alone adds the preset selector after the bypass.
    ASSERT_EQ(vst3->numParameters(), e.numParams() + 2);
    ASSERT_EQ(clap->numParameters(), e.numParams() + 1);
    for (int32_t position = 0; position <= e.numParams(); ++position) {
        const std::string title = vst3->parameterName(position);
        EXPECT_FALSE(isPadded(title)) << '"' << title << '"';
        EXPECT_EQ(clap->parameterName(position), title);
        if (!lv2.empty() && position < e.numParams()) {
            EXPECT_EQ(lv2[e.parameter(position).symbol].name, title);
        }
    }
}

TEST_P(TextsAcrossFormats, ValueTextsAreTheSameOnAGridOfValues) {
    for (int32_t position = 0; position <= e.numParams(); ++position) {
        const ParameterDescription& p = parameterAt(e, position);
        for (const double v : gridOf(p)) {
            const std::string text = vst3Text(*vst3, position, vst3Value(p, v));
            EXPECT_FALSE(isPadded(text)) << p.symbol << " at " << v << ": \"" << text << '"';
            EXPECT_EQ(clap->textFor(position, plainValue(p, v)).value_or("(refused)"), text)
                << p.symbol << " at " << v;
        }
    }
}

TEST_P(TextsAcrossFormats, Lv2LabelsAreTheTextsOfTheOtherFormats) {
    if (lv2.empty()) GTEST_SKIP() << "no LV2 bundle in this build";
    for (int32_t index = 0; index < e.numParams(); ++index) {
        const ParameterDescription& p = e.parameter(index);
        const Lv2Port& port = lv2[p.symbol];
        if (p.kind == ParameterKind::kChoice) {
            EXPECT_EQ(port.labels.size(), std::size_t(p.stepCount)) << p.symbol;
        }
        for (const auto& [value, label] : port.labels) {
            const double v = p.isStepped() ? value - double(p.firstStep) : value;
            EXPECT_EQ(vst3Text(*vst3, index, vst3Value(p, v)), label)
                << p.symbol << " at " << value;
            EXPECT_EQ(clap->textFor(index, value).value_or("(refused)"), label)
                << p.symbol << " at " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, TextsAcrossFormats, ::testing::ValuesIn(effectFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
