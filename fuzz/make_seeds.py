#!/usr/bin/env python3
"""Writes the readers fuzzer's seed corpus and dictionary.

Each line of seed-lines.txt becomes one input: the option byte 0, then the line
as UTF-16LE. The dictionary holds the log labels and symbols in the same encoding.
Usage: make_seeds.py SEED_LINES CORPUS_DIR DICT_FILE
"""
import pathlib
import sys

TOKENS = [
    "시간:", "현재가:", "봉가격:", "저항:", "배수:", " 강도:", "실제비율:", "실비1분:",
    "호갯율:", " 프금액: ", "프증비율:", "호상비율:", "초봉체결금", "누적카운트", "종목번호",
    " 순위:", "현재기호:", "20봉기호:", "ja1:", "da1:",
    "배합", "실합", "호율", "호갯", "썅승", "저항", "프금", "배간", "거래", "주상",
    "썅", "썃", "량", "탈", "킹", "소", "k", "s", "j", "d", "=",
    "$", "0x", "e-", "1.5", "-", ",", "/", ":", " ",
    # numbers at the caps, the amount scaling steps and the ends of the number ranges
    "16", "16.5", "17", "20", "20.5", "100", "101", "1000", "10001", "99999",
    "3.4e38", "3.5e38", "1e39", "1e-50", "2147483647", "2147483648", "$80000000",
    "9223372036854775808",
]


def utf16(text: str) -> bytes:
    return text.encode("utf-16-le")


def main() -> None:
    lines_path, corpus, dict_path = map(pathlib.Path, sys.argv[1:4])
    corpus.mkdir(parents=True, exist_ok=True)
    lines = lines_path.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines):
        (corpus / f"seed-{number:02d}").write_bytes(b"\x00" + utf16(line))
    with dict_path.open("w", encoding="ascii") as out:
        for token in TOKENS:
            escaped = "".join(f"\\x{byte:02X}" for byte in utf16(token))
            out.write(f'"{escaped}"\n')


if __name__ == "__main__":
    main()
