#!/usr/bin/env python3
"""Writes the fuzzers' starting inputs into DIR/<target>/ from the
program's own templates, SQL and test fixtures, so that fuzzing starts from
inputs the program really reads."""
import glob
import hashlib
import html
import os
import re
import sys

repo = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
out = sys.argv[1]


def put(target, data):
    if isinstance(data, str):
        data = data.encode()
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, hashlib.sha1(data).hexdigest()), 'wb') as f:
        f.write(data)


templates = [open(p, encoding='utf-8').read() for p in sorted(glob.glob(os.path.join(repo, 'reports/*.zrt')))]
for p in sorted(glob.glob(os.path.join(repo, 'tests/reports/*.cpp')) + sorted(glob.glob(os.path.join(repo, 'tests/reports/*.h')))):
    src = open(p, encoding='utf-8').read()
    templates += [m for m in re.findall(r'R"\((.*?)\)"', src, re.S) if '<report' in m]
for t in templates:
    put('template', t)
    if len(t.encode()) <= 48 * 1024:
        put('report', t)
    # expressions and conditions of the templates, scripts with their functions
    scripts = [html.unescape(s) for s in re.findall(r'<script>(.*?)</script>', t, re.S)]
    script = scripts[0] if scripts else ''
    for text in re.findall(r'text="([^"]*\[[^"]*)"', t):
        put('expression', script.encode() + b'\0\x02' + html.unescape(text).encode())
    for cond in re.findall(r'(?:visible|condition|when)="([^"]*)"', t):
        put('expression', script.encode() + b'\0\x00' + html.unescape(cond).encode())

for p in sorted(glob.glob(os.path.join(repo, 'src/reports/run/sql/*.sql'))):
    put('namedparameters', open(p, encoding='utf-8').read())
for s in ["select * from przedmiot where rok = :rok and letnizimowy = :semestr -- :x\n and idWydzial = :idWydzial",
          "select ':a', \"\\\":b\", `:c`, /* :d */ ::e, @x := :f # :g\n, :h",
          "update osoba set uwagi = 'it''s :not' where idOsoba = :idOsoba"]:
    put('namedparameters', s)

inis = ["[database]\nhost=db.example.edu\nport=3306\ndatabase=zep3\nuser=zep\npassword=s3cret;#x\ncharset=utf8mb4\n"
        "read_timeout=120\ncompression=off\nssl=on\nssl_ca=/etc/ca.pem\nssl_cert=/etc/c.pem\nssl_key=/etc/k.pem\n",
        "; comment\n[database]\nsocket=/run/mysqld/mysqld.sock\npassword=\"quoted pass\"\n",
        "[other]\nhost=x\n[database]\nhost=::1\npassword=p\n"]
for s in inis:
    put('config', s)

for args in [["--config", "zep3.ini", "--login", "dziekanat", "--password-stdin", "--year", "2026", "--semester", "0",
              "--report", "sprawdz-pokrycie", "--output", "a.pdf", "--output", "a.xlsx", "--data-json", "-"],
             ["--help"],
             ["--config", "c", "--login", "l", "--password-stdin", "--year", "2014", "--semester", "1", "--report", "rmw",
              "--for-faculty", "3", "--person", "12"]]:
    put('batchoptions', '\0'.join(args))

for mode, text in [(1, "1,5"), (0, "1.5"), (1, " 12 "), (0, "-0"), (1, "1e9"), (3, "32768"), (0x41, "2147483648"),
                   (0x61, "0,1"), (0x81, "abc"), (0x1f, "\x00\x00\xc0\x3f" * 4 + "1,2")]:
    put('numbers', bytes([mode]) + text.encode())
