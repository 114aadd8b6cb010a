# shellcheck shell=bash
# Reads tests/support/money_texts.txt, the texts a player might type into "Change Money", for
# the shell's random players. Sourced; defines read_money_texts.

money_texts_file=$(dirname "${BASH_SOURCE[0]}")/money_texts.txt

# Fills the array money_texts with the file's texts, in order, their escapes resolved (the form
# is described in the file's head). A shell cannot hold a NUL byte: a text with one is left
# out. Fails, naming the line, on anything malformed.
read_money_texts() {
  local LC_ALL=C line text unit c hex count rep n=0 i has_nul
  money_texts=()
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    [ -z "$line" ] || [ "${line:0:1}" = "#" ] && continue
    if [ "${#line}" -lt 2 ] || [ "${line:0:1}" != '"' ] || [ "${line: -1}" != '"' ]; then
      echo "money texts, line $n: a text stands between double quotes, alone on its line" >&2
      return 1
    fi
    line=${line:1:${#line}-2}
    text="" unit="" has_nul=0
    for ((i = 0; i < ${#line}; i++)); do
      c=${line:i:1}
      if [ "$c" != '\' ]; then
        unit=$c
      else
        i=$((i + 1))
        case "${line:i:1}" in
          '\') unit='\' ;;
          t) unit=$'\t' ;;
          n) unit=$'\n' ;;
          r) unit=$'\r' ;;
          x)
            hex=${line:i+1:2}
            [[ "$hex" =~ ^[0-9A-Fa-f]{2}$ ]] || { echo "money texts, line $n: \\x wants two hexadecimal digits" >&2; return 1; }
            i=$((i + 2))
            if [ "$hex" = 00 ]; then has_nul=1; unit=""; else printf -v unit %b "\\x$hex"; fi
            ;;
          '{')
            count=${line:i+1}
            count=${count%%\}*}
            if ! [[ "$count" =~ ^[0-9]{1,7}$ ]] || ((10#$count < 1 || 10#$count > 1000000)); then
              echo "money texts, line $n: \\{N} wants a count from 1 to 1000000" >&2
              return 1
            fi
            [ -n "$unit" ] || [ "$has_nul" = 1 ] || { echo "money texts, line $n: \\{N} with nothing before it to repeat" >&2; return 1; }
            i=$((i + ${#count} + 1))
            # The byte before, N - 1 times more.
            printf -v rep '%*s' $((10#$count - 1)) ''
            text+=${rep// /"$unit"}
            continue
            ;;
          *)
            echo "money texts, line $n: unknown escape \\${line:i:1}" >&2
            return 1
            ;;
        esac
      fi
      text+=$unit
    done
    [ "$has_nul" = 1 ] || money_texts+=("$text")
  done <"$money_texts_file"
}
