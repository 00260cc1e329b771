# Sourced by the build scripts: sets `travaux`, the number of parallel build jobs, to every core
# of the machine unless CARVOLAN_JOBS gives another; refuses anything but a positive integer.
travaux="${CARVOLAN_JOBS:-$(nproc)}"
if ! [[ "$travaux" =~ ^[1-9][0-9]*$ ]]; then
    echo "CARVOLAN_JOBS doit être un nombre entier positif (reçu : « $travaux »)." >&2
    exit 2
fi
