# bash completion for tintora-cli
_tintora_cli()
{
    local cur prev words cword
    _init_completion || return

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W 'contrast readable palette check lsp --help --version' -- "$cur"))
        return
    fi
    case $prev in
        --level)
            if [[ ${words[1]} == check ]]; then
                COMPREPLY=($(compgen -W 'AA AAA' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'AA AAA AA-large AAA-large non-text' -- "$cur"))
            fi
            return
            ;;
        --require | --target)
            COMPREPLY=($(compgen -W 'AA AAA AA-large AAA-large non-text' -- "$cur"))
            return
            ;;
        --move)
            COMPREPLY=($(compgen -W 'fore back' -- "$cur"))
            return
            ;;
        --format)
            if [[ ${words[1]} == check ]]; then
                COMPREPLY=($(compgen -W 'text json github junit sarif' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'table json csv markdown' -- "$cur"))
            fi
            return
            ;;
        --mode)
            return
            ;;
        --pairs|--palette)
            _filedir
            return
            ;;
        --page)
            return
            ;;
        --gamut)
            COMPREPLY=($(compgen -W 'css clip' -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        case ${words[1]} in
            contrast) COMPREPLY=($(compgen -W '--require --page --json --gamut --8bit --help' -- "$cur")) ;;
            readable) COMPREPLY=($(compgen -W '--target --move --page --palette --mode --json --gamut --8bit --help' -- "$cur")) ;;
            palette) COMPREPLY=($(compgen -W '--format --mode --page --failing --level --gamut --8bit --verbose --help' -- "$cur")) ;;
            check) COMPREPLY=($(compgen -W '--pairs --discover --level --format --mode --page --json --gamut --8bit --verbose --help' -- "$cur")) ;;
        esac
        return
    fi
    case ${words[1]} in
        palette | check) _filedir ;;
    esac
} &&
    complete -F _tintora_cli tintora-cli
