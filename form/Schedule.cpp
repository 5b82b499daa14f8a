// Each block's feedback schedule: which items get CORRETO and which ERRADO, drawn in advance.
#include "form/TForm1.h"

#include <charconv>
#include <vector>

namespace orv {

void TForm1::MontaSequencia() {
    ListO->Items.clear();
    ListR->Items.clear();
    sorteados.clear();

    numitens = memo2count->Lines.count();
    const std::int32_t n = numitens;
    // 32-bit product, truncating division, as the rate has always been applied.
    numacertos = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) *
                                           static_cast<std::uint32_t>(percacerto)) /
                 100;

    ListO->Items.reserve(static_cast<std::size_t>(n));
    std::int32_t ones = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (ones < numacertos) {
            ListO->Items.append("1");
            ++ones;
        } else {
            ListO->Items.append("0");
        }
    }

    // Draw indices until each has come up once; a repeated draw is discarded. The marker text
    // lists the indices in the order taken, and a bit set answers "already taken?" so that a
    // block of a million items does not search the marker text at every draw.
    // Line i of ListO is "1" exactly when i < ones, so the drawn line is known without reading
    // ListO (whose lines lie scattered in memory).
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(n), 0);
    ListR->Items.reserve(static_cast<std::size_t>(n));
    sorteados.reserve(static_cast<std::size_t>(n) * 8);
    std::int32_t count = 0;
    while (count < n) {
        const std::int32_t i = services_.random.next(n);
        if (taken[static_cast<std::size_t>(i)]) continue;
        taken[static_cast<std::size_t>(i)] = 1;
        ListR->Items.append(i < ones ? "1" : "0");
        char token[16];
        token[0] = '#';
        char* end = std::to_chars(token + 1, token + sizeof token - 1, i).ptr;
        *end++ = '#';
        sorteados.append(token, end);
        ++count;
    }
}

void TForm1::Button15Click() {
    memo2count->Lines.assign(itensmemo->Lines);
    percacerto = 50;
    MontaSequencia();
}

} // namespace orv
