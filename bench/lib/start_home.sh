# A private home for timing whole starts of the program (sourced, not run).
#
# start_home <name>
#   root: a scratch folder /tmp/kdtq-<name>-*, removed when the script ends;
#   the program's data, settings and runtime folders lie in it, Qt draws
#   offscreen in English, and every box takes its default answer.
start_home() {
  root=$(mktemp -d "/tmp/kdtq-$1-XXXXXX")
  trap 'rm -rf "$root"' EXIT
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} LANG=en_US.UTF-8
  export KDTQ_HOME="$root/home/" KDTQ_CONFIG_HOME="$root/config/" XDG_DATA_HOME="$root/data/"
  export XDG_RUNTIME_DIR="$root/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export KDTQ_AUTOCLOSE_MS=0
}
