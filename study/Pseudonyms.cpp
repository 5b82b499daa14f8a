#include "Pseudonyms.h"

#include "platform/core/FilesNative.h"
#include "session/TrialTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace orv::study {

namespace {

namespace fs = std::filesystem;

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::vector<KeyRow> pseudonymize(std::vector<Session>& sessions, Log& log) {
    // One code per person as far as the tables tell one: the name (as nameKey compares it) and
    // the age. Two namesakes of different ages get two codes; the same name and age, one.
    auto person = [](const TrialSession& t) {
        return nameKey(t.participant) + '\n' + nameKey(t.age);
    };
    std::map<std::string, std::string> codes; // person -> code
    std::vector<KeyRow> key;
    std::size_t names = 0;
    for (const Session& s : sessions)
        names += codes.emplace(person(s.table.session), "").second;
    codes.clear();
    const int width = std::max(3, static_cast<int>(std::to_string(names).size()));
    // The codes of each name as typed: a name that two people share stands for both.
    std::map<std::string, std::string> codesOfName;
    // What the log's lines say in place of a path or a name: longest first, so that a name
    // inside a longer one (Ana in Ana Souza) does not break it.
    std::vector<std::pair<std::string, std::string>> replacements;
    for (Session& s : sessions) {
        TrialSession& t = s.table.session;
        auto [it, added] = codes.emplace(person(t), "");
        if (added) {
            char code[24];
            std::snprintf(code, sizeof code, "P%0*zu", width, codes.size());
            it->second = code;
        }
        const std::string& code = it->second;
        std::string& ofName = codesOfName[t.participant];
        if (("/" + ofName + "/").find("/" + code + "/") == std::string::npos)
            ofName += (ofName.empty() ? "" : "/") + code;
        for (const auto& [path, what] :
             {std::pair{s.recordPath, " (registro)"}, std::pair{s.tablePath, " (tabela)"}}) {
            if (path.empty()) continue;
            key.push_back({code, t.participant, displayText(path)});
            replacements.emplace_back(displayText(path), code + what);
            // The file's own name, which the log also quotes, holds the name as a file name can
            // (a "/" or a quote made "_").
            replacements.emplace_back(displayText(fromNative(toNative(path).filename())),
                                      code + what);
        }
        t.participant = code;
        t.recordFile.clear();
        s.recordPath.clear();
        s.tablePath.clear();
    }
    for (const auto& [name, shown] : codesOfName)
        replacements.emplace_back(name, shown);
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // Every other file the log names (skipped, merged once) gets a number of its own.
    std::map<std::string, std::string> others;
    log.rewrite([&](const std::string& path, std::string& text) {
        std::string shown = displayText(path);
        for (const auto& [from, to] : replacements)
            replaceAll(shown, from, to);
        if (shown == displayText(path)) {
            auto [it, added] = others.emplace(shown, "");
            if (added) {
                it->second = "arquivo " + std::to_string(others.size());
                key.push_back({it->second, "", shown});
            }
            shown = it->second;
        }
        for (const auto& [from, to] : replacements)
            replaceAll(text, from, to);
        return shown;
    });
    return key;
}

std::string keyTable(const std::vector<KeyRow>& key) {
    std::string out(kUtf8Bom);
    out += "code;participant;file";
    out += csv::kRowEnd;
    for (const KeyRow& r : key) {
        csv::appendField(out, r.code);
        out += csv::kDelimiter;
        csv::appendField(out, r.participant);
        out += csv::kDelimiter;
        csv::appendField(out, r.file);
        out += csv::kRowEnd;
    }
    return out;
}

} // namespace orv::study
