#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the seeds of the import and data file targets (fuzz/corpus/importcsv,
# importjson and datafile) from the same records and file shapes the store's
# and the report's tests use: data files as sqlite3 writes them, and the
# export of two records by the real velmora-figures. The seeds are kept in
# git; run this again only to remake them.
# Usage: fuzz/make-seeds.sh BUILD/src/figures/velmora-figures
set -eu

figures=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
csv=$here/corpus/importcsv
json=$here/corpus/importjson
files=$here/corpus/datafile
mkdir -p "$csv" "$json" "$files"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 142 fields in table order.
fields=()
for stem in quartergpa quarterhours; do
    for n in $(seq 1 11); do fields+=("$stem$n"); done
done
for ordinal in first second third fourth fifth sixth seventh eighth ninth tenth; do
    for stem in quartergpa quarterhours; do
        for k in $(seq 1 6); do fields+=("$ordinal$stem$k"); done
    done
done

# The names beside the figures (table "Names"), in table order.
names=(student school studentid)
for n in $(seq 1 10); do names+=("termname$n"); done
for n in $(seq 1 10); do
    for k in $(seq 1 6); do names+=("term${n}class$k"); done
done
names+=(letterscale)

# name_columns TYPE: the column list of table "Names", each of TYPE.
name_columns() {
    local list=() name
    for name in "${names[@]}"; do list+=("\"$name\" $1"); done
    local IFS=,
    echo "${list[*]}"
}

# columns TYPE [SKIP]: the column list, each field of TYPE, SKIP left out.
columns() {
    local list=() field
    for field in "${fields[@]}"; do
        [ "$field" = "${2-}" ] || list+=("\"$field\" $1")
    done
    local IFS=,
    echo "${list[*]}"
}

# empties: the VALUES of a record of empty texts.
empties() {
    local list=() field
    for field in "${fields[@]}"; do list+=("''"); done
    local IFS=,
    echo "${list[*]}"
}

# The record of three terms, as the report's tests have it.
three_terms="UPDATE \"GPA\" SET quartergpa1 = '24', quarterhours1 = '7',
    firstquartergpa1 = '4', firstquarterhours1 = '3', firstquartergpa2 = '3', firstquarterhours2 = '4',
    quartergpa2 = '32.34', quarterhours2 = '10',
    secondquartergpa1 = '3.67', secondquarterhours1 = '3', secondquartergpa2 = '3.33',
    secondquarterhours2 = '4', secondquartergpa3 = '2.67', secondquarterhours3 = '3',
    quartergpa3 = '10.5', quarterhours3 = '3', thirdquartergpa1 = '3.5', thirdquarterhours1 = '3',
    quartergpa11 = '66.84', quarterhours11 = '20';"

# Texts an import must carry exactly: no numbers, blanks, quotes, commas,
# line breaks, other scripts, a leading byte order mark.
odd_texts="UPDATE \"GPA\" SET quartergpa1 = 'A-', quarterhours1 = '  ',
    quartergpa2 = 'say \"7\", then' || char(10) || 'more', quarterhours2 = '3,5',
    quartergpa3 = char(65279) || '3.5', firstquartergpa1 = '1E39', firstquarterhours1 = char(9) || '3',
    firstquartergpa2 = 'été ' || char(128512), tenthquarterhours6 = 'end' || char(13, 10),
    quartergpa4 = '\\u0041', quartergpa5 = 'field,meaning,text';"

# datafile NAME SQL...: a data file made by sqlite3 from the statements.
datafile() {
    local name=$1
    shift
    rm -f "$work/$name"
    printf '%s\n' "$@" | sqlite3 "$work/$name"
    cp "$work/$name" "$files/$name"
}

table="CREATE TABLE \"GPA\" ($(columns TEXT));"
record="INSERT INTO \"GPA\" VALUES ($(empties));"

datafile store "$table" "$record" "$three_terms"
datafile odd-texts "$table" "$record" "$odd_texts"
datafile small-pages "PRAGMA page_size = 512;" "$table" "$record" "$three_terms"
datafile no-record "$table"
datafile two-records "$table" "$record" "$record" "$three_terms"
datafile no-table "CREATE TABLE other (a TEXT);"
datafile view "CREATE TABLE base ($(columns TEXT));" "CREATE VIEW \"GPA\" AS SELECT * FROM base;"
datafile without-rowid "CREATE TABLE \"GPA\" (k INTEGER PRIMARY KEY, $(columns TEXT)) WITHOUT ROWID;"
datafile field-missing "CREATE TABLE \"GPA\" ($(columns TEXT quarterhours7));" "INSERT INTO \"GPA\" DEFAULT VALUES;"
datafile numeric-field "CREATE TABLE \"GPA\" ($(columns TEXT quartergpa1), quartergpa1 REAL);" \
    "INSERT INTO \"GPA\" DEFAULT VALUES;"
datafile generated-field "CREATE TABLE \"GPA\" ($(columns TEXT quartergpa1), quartergpa1 TEXT AS (quartergpa2));"
datafile rowid-field "CREATE TABLE \"GPA\" (rowid TEXT, $(columns TEXT));" "INSERT INTO \"GPA\" DEFAULT VALUES;"
datafile trigger "$table" "$record" "CREATE TRIGGER t AFTER UPDATE ON \"GPA\" BEGIN SELECT 1; END;"
datafile check "CREATE TABLE \"GPA\" ($(columns TEXT), CHECK (quartergpa1 <> 'x'));" "$record"
datafile index-and-extra "$table" "$record" "CREATE INDEX i ON \"GPA\" (quartergpa1);" \
    "CREATE TABLE extra (a TEXT);" "INSERT INTO extra VALUES ('x');"
datafile utf16 "PRAGMA encoding = 'UTF-16le';" "$table" "$record"
names_table="CREATE TABLE \"Names\" ($(name_columns TEXT));"
some_names="INSERT INTO \"Names\" (student, school, studentid, termname1, term1class2, letterscale)
    VALUES ('Ada Lovelace', 'Elm \"College\", North', '0042', 'Fall' || char(10) || '2026', '=1+2',
            'A=4.00' || char(10) || 'A -=3.67' || char(10) || 'F=0.00');"
datafile names "$table" "$record" "$three_terms" "$names_table" "$some_names"
datafile names-no-record "$table" "$record" "$names_table"
datafile names-numeric "$table" "$record" "CREATE TABLE \"Names\" ($(name_columns INTEGER));" "$some_names"
datafile names-trigger "$table" "$record" "$names_table" "$some_names" \
    "CREATE TRIGGER n AFTER UPDATE ON \"Names\" BEGIN SELECT 1; END;"
datafile names-view "$table" "$record" "CREATE TABLE base ($(name_columns TEXT));" \
    "CREATE VIEW \"Names\" AS SELECT * FROM base;"
: >"$files/empty"
printf 'field,meaning,text\r\n' >"$files/not-a-database"

# The exports of two records, and small files each refused for one reason.
"$figures" export --file "$work/store" --format csv -o "$csv/three-terms.csv"
"$figures" export --file "$work/odd-texts" --format csv -o "$csv/odd-texts.csv"
"$figures" export --file "$work/store" --format json -o "$json/three-terms.json"
"$figures" export --file "$work/odd-texts" --format json -o "$json/odd-texts.json"
"$figures" export --file "$work/names" --format csv -o "$csv/names.csv"
"$figures" export --file "$work/names" --format json -o "$json/names.json"
# A file made before there were names: the 142 fields alone.
sed '/^student,/,$d' "$csv/three-terms.csv" >"$csv/figures-only.csv"
printf 'field,meaning,text\r\nquartergpa1,x,"24"z\r\n' >"$csv/after-quote"
printf 'field,meaning,text\r\nquartergpa1,x,"a\nb"\r\nquartergpa1,x,"c"\r\n' >"$csv/repeated"
printf 'field,meaning,text\r\nquartergpa1,x,2"4\r\n' >"$csv/bare-quote"
printf 'field,meaning,text\r\nquartergpa1,x,"\xed\xa0\x80"\r\n' >"$csv/surrogate-bytes"
printf '{"quartergpa1": "\\ud800", "x": []}' >"$json/escapes"
printf '{\n\n  "quarterhours11": null}' >"$json/null"
printf '{"quartergpa1": "1",\n"quartergpa1": "2"}' >"$json/repeated"
printf '{"quartergpa1": "\\u+123\\q"}' >"$json/bad-escape"
