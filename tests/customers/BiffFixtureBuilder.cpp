// The .xls builder of the report tests, shared with the company import test.
#include "../report/BiffFixture.cpp"
