# bash completion for sluvara-cli

_sluvara_cli()
{
    local cur prev words cword
    _init_completion -n = || return

    local commands="compute analyze show report plot batch design rating serve help"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]}
    case $prev in
        --shape)
            COMPREPLY=($(compgen -W "trapezoidal circular u-shaped elongated-circular" -- "$cur"))
            return ;;
        --units)
            COMPREPLY=($(compgen -W "english si" -- "$cur"))
            return ;;
        --view)
            COMPREPLY=($(compgen -W "graph profile" -- "$cur"))
            return ;;
        --solve)
            COMPREPLY=($(compgen -W "discharge depth diameter width n slope side" -- "$cur"))
            return ;;
        --format)
            case $command in
                compute | show) COMPREPLY=($(compgen -W "text csv json flo" -- "$cur")) ;;
                analyze | design) COMPREPLY=($(compgen -W "text json" -- "$cur")) ;;
                rating) COMPREPLY=($(compgen -W "text csv json" -- "$cur")) ;;
                plot) COMPREPLY=($(compgen -W "png svg pdf" -- "$cur")) ;;
                batch) COMPREPLY=($(compgen -W "jsonl csv" -- "$cur")) ;;
            esac
            return ;;
        --output | -o)
            _filedir
            return ;;
        --length | --discharge | --diameter | --width | --n | --slope | --control-depth | --side | \
            --name | --copies | --size | --jobs | --at-depth | --upstream-depth | --depth | \
            --max-depth-ratio | --from | --to | --steps | --discharges)
            return ;;
    esac

    local options files
    case $command in
        compute)
            options="--shape --units --length --discharge --diameter --width --n --slope
                     --control-depth --side --name --format --output --help" ;;
        analyze)
            options="--shape --units --length --discharge --diameter --width --n --slope
                     --control-depth --side --at-depth --upstream-depth --name --format --output --help" ;;
        design)
            options="--shape --units --solve --discharge --depth --diameter --width --n --slope --side
                     --max-depth-ratio --format --output --help" ;;
        rating)
            options="--shape --units --diameter --width --n --slope --side --from --to --steps
                     --discharges --format --output --help" ;;
        serve) options="--help" ;;
        show) options="--format --help" files=flo ;;
        report) options="--output --copies --help" files=flo ;;
        plot) options="--output --format --size --view --help" files=flo ;;
        batch) options="--format --jobs --quiet --help" files=csv ;;
        help)
            ((cword == 2)) && COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
            return ;;
        *) return ;;
    esac
    if [[ $cur == -* || -z $files ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _filedir "$files"
    fi
} &&
    complete -F _sluvara_cli sluvara-cli
