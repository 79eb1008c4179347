#pragma once
// Named points on the write path where a test can have the process killed, to prove that
// what a writer leaves behind when it dies there is repaired by the next user of the table.
//
// DQ_CRASH_AT="<name>" kills the process (SIGKILL, as a power cut or a killed task would)
// the first time the point is reached; "<name>:<n>" the n-th time. Points:
//   intent-written   the intent is in the side file, the record not yet written
//   record-written   the record is written, the index not yet touched
//   index-changed    every tag changed in memory, nothing of it written
//   index-write      before each write of an index batch (":3" dies before the third)
//   index-written    the index batch is written, the intent not yet cleared
//   blank-appended   a blank row was appended, its values not yet stored
// Without the variable every point costs one comparison.

namespace dq::xbase {

void crashPoint(const char *name);
// Arms (or, with an empty setting, disarms) a point as DQ_CRASH_AT would, e.g. in a forked
// test process.
void armCrashPoint(const char *setting);

} // namespace dq::xbase
