complete -F _longopt sluvara-cli
