// The person table as the benchmarks build it: its indexed columns, in tag order, at their widths.
#pragma once

namespace dqbench {

struct KeyColumn {
    const char *name;
    int width;
};

inline constexpr KeyColumn kKeys[18] = {
    {"DQM01", 22}, {"DQM02", 22}, {"DQM04", 10}, {"DQM05", 10}, {"DQM06", 2},   {"DQM07", 10},
    {"DQM08", 14}, {"DQM09", 14}, {"DQM17", 7},  {"DQM19", 20}, {"DQM20", 20},  {"DQM21", 7},
    {"DQM24", 30}, {"DQM31", 7},  {"DQM65", 160}, {"DQM66", 100}, {"DQM67", 200}, {"DQM00", 16},
};

} // namespace dqbench
