#pragma once

// Records and trial tables for a study folder, made from the worked example, and a way to run the
// merge command on them.

#include "session/RecordReader.h"
#include "study/Command.h"
#include "study/Report.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace orv::test {

inline std::vector<Bytes> exampleLines() {
    std::ifstream in(std::string(ORVALEN_TEST_DATA) + "/session/example.txt", std::ios::binary);
    std::vector<Bytes> lines;
    std::string line;
    while (std::getline(in, line)) {
        Bytes l = utf8ToCp1252(line);
        if (const auto at = l.find('@'); at != Bytes::npos) l.replace(at, 1, "C:\\Experimento\\");
        lines.push_back(l);
    }
    return lines;
}

// A record of the example session with another participant and start (UTF-8 texts), cut after
// its first `keep` lines when keep is given (a record recovered from a journal).
inline std::string exampleRecord(const std::string& participant, const std::string& start,
                                 std::size_t keep = 0) {
    std::vector<Bytes> lines = exampleLines();
    lines[1] = W("Participante: ") + W(participant.c_str()) + W(", 21 anos, Psicologia");
    lines[3] = W("Sessão realizada em: ") + W(start.c_str());
    if (keep) lines.resize(keep);
    std::string out;
    for (const Bytes& l : lines)
        out += l + "\r\n";
    return out;
}

// The example session closed by the window after its first `keep` lines: they and the end line.
inline std::string closedRecord(const std::string& participant, const std::string& start,
                                std::size_t keep) {
    return exampleRecord(participant, start, keep) + W("10:36:05 FIM DA SESSÃO") + "\r\n";
}

// The example session with a 12-hour clock, the designator after the time: every stamp of it is
// before noon (the header's is as given).
inline std::string withDesignators(const std::string& record) {
    std::string out;
    for (std::size_t at = 0, end; (end = record.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        const std::string l = record.substr(at, end - at);
        const bool stamped = l.size() >= 9 && l[2] == ':' && l[5] == ':' && l[8] == ' ';
        out += (stamped ? l.substr(0, 8) + " AM" + l.substr(8) : l) + "\r\n";
    }
    return out;
}

// The trial table the program would write beside a record: the record's rows, an id, and
// measured times; configEdited: whether the setup page differed from the configuration file.
inline std::string tableFor(const std::string& record, const std::string& fileName,
                            const std::string& id, int utcOffsetMin = -180,
                            Whole configEdited = 0) {
    RecordRead r = readRecord(record, fileName, {DateOrder::Dmy});
    TrialTable t = r.table;
    t.session.sessionId = id;
    t.session.startUtcOffsetMin = utcOffsetMin;
    t.session.computer = "LAB-01";
    t.session.configEdited = configEdited;
    t.session.before.ms = *t.session.before.ds * 100 + 42;
    if (t.session.after.ds) t.session.after.ms = *t.session.after.ds * 100 + 17;
    std::int64_t k = 0;
    for (TrialItem& i : t.items) {
        ++k;
        if (i.firstAnswerDs) i.firstAnswerMs = *i.firstAnswerDs * 100 - 1000 + 11 * k;
        if (i.finalAnswerDs) i.finalAnswerMs = *i.finalAnswerDs * 100 - 1000 + 13 * k;
        if (i.confirmDs) i.confirmMs = *i.confirmDs * 100 - 1000 + 17 * k;
        if (i.feedback != Feedback::None) {
            i.prefeedbackMs = 1000 + k % 3;
            i.feedbackMs = 3000 - k % 2;
            i.blackoutMs = 1001;
        }
    }
    return trialTableBytes(t);
}

// What one run of the command printed and returned.
struct DadosRun {
    int code = -1;
    std::string out, err;
};

inline DadosRun runDados(const std::vector<std::string>& args, const std::string& workingFolder,
                         const std::string& defaultInput = "") {
    study::Environment env;
    env.version = "1.0";
    env.defaultInput = defaultInput;
    env.workingFolder = workingFolder;
    env.localeOrder = DateOrder::Dmy;
    env.localeName = "pt_BR";
    env.now = "2026-03-20T09:00:00-03:00";
    env.stamp = "20260320-090000";
    env.report = [](const std::string& path, const std::vector<study::Session>& sessions,
                    const study::MergeInfo& info,
                    std::string& error) { return study::writeReport(path, sessions, info, error); };
    DadosRun run;
    env.out = [&](const std::string& s) { run.out += s; };
    env.err = [&](const std::string& s) { run.err += s; };
    run.code = study::runMerge(study::parseArguments(args), env);
    return run;
}

// The rows of a CSV file the merge wrote, as maps from column name to field.
inline std::vector<std::map<std::string, std::string>> csvRecords(const std::string& bytes) {
    std::vector<std::map<std::string, std::string>> out;
    const auto rows = csv::parse(bytes);
    if (!rows || rows->empty()) return out;
    for (std::size_t r = 1; r < rows->size(); ++r) {
        std::map<std::string, std::string> m;
        for (std::size_t k = 0; k < rows->front().size() && k < (*rows)[r].size(); ++k)
            m[(*rows)[0][k]] = (*rows)[r][k];
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace orv::test
