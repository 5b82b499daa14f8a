// orvalen-dados: merges a study's session records and trial tables into tables, a workbook, a
// codebook and a report. No window; what it needs of the system is in DadosMachine.
#include "DadosMachine.h"
#include "study/Command.h"

int main(int argc, char* argv[]) {
    using namespace orv::study;
    const Arguments args = parseArguments(orv::dados::commandArguments(argc, argv));
    Environment env;
    env.version = ORVALEN_VERSION;
    env.out = orv::dados::writeOut;
    env.err = orv::dados::writeErr;
    if (args.action == Arguments::Action::Run) orv::dados::describeMachine(env);
    return runMerge(args, env);
}
