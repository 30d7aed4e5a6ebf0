#pragma once
// The commands the dispatcher runs: each reads its own options from argv[2..],
// prints to out and err and returns its exit status, or throws UsageError.

#include <iosfwd>

namespace cli {

int Render(int argc, char** argv, std::ostream& out, std::ostream& err);
int Import(int argc, char** argv, std::ostream& out, std::ostream& err);
int Export(int argc, char** argv, std::ostream& out, std::ostream& err);
int Build(int argc, char** argv, std::ostream& out, std::ostream& err);
int Check(int argc, char** argv, std::ostream& out, std::ostream& err);
int Sizes(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace cli
