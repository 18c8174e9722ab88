<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Cli</name>
    <message>
        <source>%1 (вне списка)</source>
        <translation>%1 (outside the list)</translation>
    </message>
    <message>
        <source>%1: в приёмнике %2, в файле %3</source>
        <translation>%1: in the receiver %2, in the file %3</translation>
    </message>
    <message>
        <source>Приёмник не ответил на запрос настроек</source>
        <translation>The receiver did not answer the settings request</translation>
    </message>
    <message>
        <source>Таблица сохранена в файл %1</source>
        <translation>Table saved to file %1</translation>
    </message>
    <message>
        <source>Настройки отправлены в приёмник (%1 байт)</source>
        <translation>Settings sent to the receiver (%1 bytes)</translation>
    </message>
    <message>
        <source>Приёмник не ответил на запрос сверки</source>
        <translation>The receiver did not answer the comparison request</translation>
    </message>
    <message>
        <source>Отличаются выходы %1</source>
        <translation>Outputs %1 differ</translation>
    </message>
    <message>
        <source>Приёмник хранит то же, что в файле</source>
        <translation>The receiver holds the same as the file</translation>
    </message>
    <message>
        <source>Журнал %1 не записан: %2</source>
        <translation>Log %1 not written: %2</translation>
    </message>
    <message>
        <source>прервано</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>готово</source>
        <translation>done</translation>
    </message>
    <message>
        <source>не готово: %1</source>
        <translation>not done: %1</translation>
    </message>
    <message>
        <source>Готово: %1, не готово: %2</source>
        <translation>Done: %1, not done: %2</translation>
    </message>
    <message>
        <source>Жду новый USB-порт…</source>
        <translation>Waiting for a new USB port…</translation>
    </message>
    <message>
        <source>Жду приёмник на %1…</source>
        <translation>Waiting for the receiver on %1…</translation>
    </message>
    <message>
        <source>Стандартный вывод не принял текст: %1</source>
        <translation>Standard output did not take the text: %1</translation>
    </message>
    <message>
        <source>Таблица сохранена в файл %1, но %2</source>
        <translation>Table saved to file %1, but %2</translation>
    </message>
    <message>
        <source>Журнал %1 — это сам файл таблицы</source>
        <translation>The log %1 is the table file itself</translation>
    </message>
    <message>
        <source>перечислить последовательные порты и их описания</source>
        <translation>list the serial ports and their descriptions</translation>
    </message>
    <message>
        <source>Перечисляет последовательные порты, по одному в строке: имя, затем описание,
если система его даёт. Тот же список, что в выборе порта в окне.
Код выхода: 0 готово, 2 неверные аргументы, 3 список не прочитать,
5 стандартный вывод не принял текст (закрытый канал, полный диск).
</source>
        <translation>Lists the serial ports, one a line: the name, then its description where the system
gives one. The same list as the window&apos;s port selector.
Exit status: 0 done, 2 bad arguments, 3 the list cannot be read, 5 standard output
failed (a closed pipe, a full disk).
</translation>
    </message>
    <message>
        <source>read ПОРТ [ФАЙЛ]</source>
        <translation>read PORT [FILE]</translation>
    </message>
    <message>
        <source>считать приёмник в файл таблицы или на стандартный вывод</source>
        <translation>read the receiver into a table file or to standard output</translation>
    </message>
    <message>
        <source>Считывает двенадцать выходов приёмника и пишет их файлом таблицы, в формате
окна, в ФАЙЛ (он заменяется, только когда новый записан целиком) или на
стандартный вывод.
Код выхода: 0 готово, 2 неверные аргументы, 3 сбой порта, 4 приёмник не
ответил, 5 файл или стандартный вывод не записан (старый файл остаётся
как был).
</source>
        <translation>Reads the receiver&apos;s twelve outputs and writes them as a table file, the window&apos;s format,
to FILE (which is replaced only once the new one is whole) or to standard output.
Exit status: 0 done, 2 bad arguments, 3 port failure, 4 no answer from the receiver,
5 the file or standard output could not be written (an old file stays as it was).
</translation>
    </message>
    <message>
        <source>записать файл таблицы в приёмник (и считать обратно)</source>
        <translation>write a table file to the receiver (and read it back)</translation>
    </message>
    <message>
        <source>compare ПОРТ ФАЙЛ</source>
        <translation>compare PORT FILE</translation>
    </message>
    <message>
        <source>показать каждый выход, где приёмник и файл таблицы различаются</source>
        <translation>print each output where the receiver and a table file differ</translation>
    </message>
    <message>
        <source>Считывает приёмник и сравнивает его с файлом таблицы ФАЙЛ так, как его
отправила бы запись файла; показывает каждый отличающийся выход или, когда
все двенадцать совпадают, что приёмник хранит то же, что в файле.
Код выхода: 0 совпадает, 1 отличается, 2 неверные аргументы или плохой
файл, 3 сбой порта, 4 приёмник не ответил, 5 стандартный вывод не принял
текст.
</source>
        <translation>Reads the receiver and compares it with the table file FILE as a write of the file would
send it; prints each output that differs, or that the receiver holds the same as the
file when all twelve agree.
Exit status: 0 equal, 1 different, 2 bad arguments or bad file, 3 port failure, 4 no
answer from the receiver, 5 standard output failed.
</translation>
    </message>
    <message>
        <source>watch ПОРТ</source>
        <translation>watch PORT</translation>
    </message>
    <message>
        <source>показывать каждый код кнопки от приёмника, до Ctrl+C</source>
        <translation>print each button code the receiver reports, until Ctrl+C</translation>
    </message>
    <message>
        <source>записать и сверить ФАЙЛ в один приёмник за другим</source>
        <translation>write and verify FILE into one receiver after another</translation>
    </message>
    <message>
        <source>ключу &apos;%1&apos; нужно значение</source>
        <translation>option &apos;%1&apos; needs a value</translation>
    </message>
    <message>
        <source>ключ &apos;--verify&apos; относится к write, а не к %1</source>
        <translation>option &apos;--verify&apos; belongs to write, not to %1</translation>
    </message>
    <message>
        <source>неизвестный ключ &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>неизвестная команда &apos;%1&apos;</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>не указана команда</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>команде &apos;%1&apos; нужны порт и файл</source>
        <translation>&apos;%1&apos; needs a port and a file</translation>
    </message>
    <message>
        <source>команде &apos;%1&apos; нужен порт</source>
        <translation>&apos;%1&apos; needs a port</translation>
    </message>
    <message>
        <source>команде &apos;%1&apos; нужен файл</source>
        <translation>&apos;%1&apos; needs a file</translation>
    </message>
    <message>
        <source>лишний аргумент &apos;%1&apos;</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>пустой аргумент там, где называют порт или файл</source>
        <translation>an empty argument where a port or file is named</translation>
    </message>
    <message>
        <source>Запуск: %1 %2
%3</source>
        <translation>Usage: %1 %2
%3</translation>
    </message>
    <message>
        <source>Лицензия GPLv3+: GNU GPL версии 3 или более поздней &lt;https://gnu.org/licenses/gpl.html&gt;,
с дополнительным условием: при передаче программы указание её авторов обязательно.
Это свободная программа: её можно изменять и распространять.
НИКАКИХ ГАРАНТИЙ в пределах, допускаемых законом.
</source>
        <translation>License GPLv3+: GNU GPL version 3 or later &lt;https://gnu.org/licenses/gpl.html&gt;,
with the additional term that the authors be named when the program is passed on.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</translation>
    </message>
    <message>
        <source>%1 (справка: &apos;%2 --help&apos;)</source>
        <translation>%1 (try &apos;%2 --help&apos;)</translation>
    </message>
    <message>
        <source>ключ &apos;%1&apos; относится к командам, которые открывают порт, а не к %2</source>
        <translation>option &apos;%1&apos; belongs to the commands that open a port, not to %2</translation>
    </message>
    <message>
        <source>  --trace, --trace-file ЖУРНАЛ   журнал обмена, как сказано в &apos;%1 --help&apos;
</source>
        <translation>  --trace, --trace-file TRACE   the line&apos;s trace, as &apos;%1 --help&apos; says
</translation>
    </message>
    <message>
        <source>Журнал обмена %1 — это файл %2</source>
        <translation>The trace %1 is the file %2 itself</translation>
    </message>
    <message>
        <source>Журнал обмена %1 не записан: %2</source>
        <translation>The trace %1 was not written: %2</translation>
    </message>
    <message>
        <source>ключ &apos;--json&apos; не относится к %1</source>
        <translation>option &apos;--json&apos; does not belong to %1</translation>
    </message>
    <message>
        <source>ключу &apos;--json&apos; с write нужен &apos;--verify&apos;</source>
        <translation>option &apos;--json&apos; needs &apos;--verify&apos; with write</translation>
    </message>
    <message>
        <source>  --json   с --verify: стандартный вывод в JSON, по объекту в строке
</source>
        <translation>  --json   with --verify: standard output as JSON, one object a line
</translation>
    </message>
    <message>
        <source>  --json   стандартный вывод в JSON, по объекту в строке
</source>
        <translation>  --json   standard output as JSON, one object a line
</translation>
    </message>
    <message>
        <source>Показывает каждый код кнопки, о котором сообщает приёмник, со временем, по
одному в строке, до Ctrl+C: нажимайте кнопки пульта, чтобы узнать их коды.
Байты, не составившие кода, отбрасываются после 200 мс тишины или как только
их набралось больше 49.
Код выхода: 0 завершено по Ctrl+C, 2 неверные аргументы, 3 сбой порта,
5 стандартный вывод не принял текст.
</source>
        <translation>Prints each button code that the receiver reports, with the time, one a line, until
Ctrl+C: press the buttons of a remote to learn their codes. Bytes that form no code are
dropped after 200 ms of silence, or once more than 49 have gathered.
Exit status: 0 ended by Ctrl+C, 2 bad arguments, 3 port failure, 5 standard output
failed.
</translation>
    </message>
    <message>
        <source>write ПОРТ ФАЙЛ [--verify] [--backup СТАРЫЙ]</source>
        <translation>write PORT FILE [--verify] [--backup OLD]</translation>
    </message>
    <message>
        <source>Проверяет файл таблицы ФАЙЛ, как его проверяет загрузка в окне (плохой файл
отклоняется, и ничего не отправляется), затем отправляет приёмнику
49-байтовый кадр записи из него.
  --verify          затем считать приёмник и сравнить с файлом; приёмник,
                    который ещё сохраняет, может ответить не сразу, поэтому
                    запрос повторяется каждые 250 мс до 3 с
  --backup СТАРЫЙ   сначала считать приёмник и сохранить то, что он хранит,
                    файлом таблицы в СТАРЫЙ (он заменяется, только когда
                    новый записан целиком); если приёмник не ответил или
                    СТАРЫЙ не записать, ничего не отправляется. СТАРЫЙ не
                    может быть самим ФАЙЛОМ
Код выхода: 0 готово (и совпало), 1 приёмник отличается от файла,
2 неверные аргументы или плохой файл, 3 сбой порта, 4 приёмник не ответил,
5 СТАРЫЙ или стандартный вывод не записан.
</source>
        <translation>Checks the table file FILE as the window&apos;s load does (a bad file is refused and nothing is
sent), then sends the receiver the 49-byte write frame built from it.
  --verify       then read the receiver back and compare it with the file; a receiver still
                 storing may not answer at once, so the request is repeated every 250 ms
                 for up to 3 s
  --backup OLD   first read the receiver and save what it holds to OLD as a table file
                 (replaced only once the new one is whole); when the receiver does not
                 answer or OLD cannot be written, nothing is sent. OLD may not be FILE
Exit status: 0 done (and equal), 1 the receiver differs from the file, 2 bad arguments or
bad file, 3 port failure, 4 no answer from the receiver, 5 OLD or standard output not
written.
</translation>
    </message>
    <message>
        <source>Журнал %1 начинается не с заголовка «%2» этого запуска</source>
        <translation>The log %1 does not begin with this run’s header “%2”</translation>
    </message>
    <message>
        <source>Папка %1 для старых настроек недоступна: %2</source>
        <translation>The folder %1 for the old settings cannot be used: %2</translation>
    </message>
    <message>
        <source>Файл %1 для старых настроек — это сам файл таблицы</source>
        <translation>The file %1 for the old settings is the table file itself</translation>
    </message>
    <message>
        <source>Старые настройки приёмника сохранены в файл %1</source>
        <translation>Receiver’s old settings saved to file %1</translation>
    </message>
    <message>
        <source>Старые настройки приёмника сохранены в файл %1, но %2</source>
        <translation>Receiver’s old settings saved to file %1, but %2</translation>
    </message>
    <message>
        <source>sheet ФАЙЛ ЛИСТ.pdf</source>
        <translation>sheet FILE SHEET.pdf</translation>
    </message>
    <message>
        <source>сделать из файла таблицы лист настроек в PDF</source>
        <translation>make a settings sheet in PDF from a table file</translation>
    </message>
    <message>
        <source>Проверяет файл таблицы ФАЙЛ, как его проверяет загрузка в окне, и сохраняет
из него лист настроек, тот же, что сохраняет окно: страницу A4 в PDF с
двенадцатью выходами (код кнопки, действие, время), датой и местом для
записей от руки, на языке интерфейса. ЛИСТ.pdf заменяется, только когда
новый записан целиком. Порт не открывается, дисплей не нужен.
Код выхода: 0 готово, 2 неверные аргументы или плохой файл (или ЛИСТ.pdf —
сам ФАЙЛ), 5 ЛИСТ.pdf или стандартный вывод не записан.
</source>
        <translation>Checks the table file FILE as the window&apos;s load checks it, and saves the settings
sheet of it, the same one the window saves: an A4 page in PDF with the twelve outputs
(button code, action, time), the date and room for handwritten notes, in the interface
language. SHEET.pdf is replaced only once the new one is whole. No port is opened and
no display is needed.
Exit status: 0 done, 2 bad arguments or bad file (or SHEET.pdf is FILE itself),
5 SHEET.pdf or standard output could not be written.
</translation>
    </message>
    <message>
        <source>команде &apos;%1&apos; нужны файл таблицы и файл листа</source>
        <translation>the command &apos;%1&apos; needs a table file and a sheet file</translation>
    </message>
    <message>
        <source>Запуск: %1 КОМАНДА [АРГУМЕНТЫ]
Считывает, записывает и сверяет приёмник ДУ с двенадцатью выходами через
последовательный порт (9600 бит/с, 8N1), без окна. Пишет по-русски, или
по-английски, когда язык интерфейса английский, и теми же словами, что окно.
Команды:
%2  КОМАНДА --help              показать справку команды
  --help                      показать эту справку и выйти
  --version                   показать версию и выйти
Команды, которые открывают порт (все, кроме ports и sheet), также
принимают:
  --trace                     писать журнал обмена на стандартный вывод
                              ошибок: каждый отправленный кадр и каждую
                              принятую порцию, с миллисекундами от открытия
                              порта, направлением и байтами в hex, по строке
  --trace-file ЖУРНАЛ         дописывать те же строки в файл ЖУРНАЛ
ports, read, compare, write --verify и program также принимают:
  --json                      писать на стандартный вывод JSON, по объекту
                              в строке (см. страницу руководства); ошибки —
                              по-прежнему строкой в стандартный вывод ошибок
ПОРТ — имя из списка &apos;ports&apos; (ttyUSB0, COM3) или путь к устройству; ФАЙЛ —
файл таблицы, как его сохраняет окно.
Код выхода: 0 готово (и совпало), 1 сверено и отличается, 2 неверные
аргументы или плохой файл, 3 сбой порта, 4 приёмник не ответил вовремя,
5 файл или стандартный вывод не записан, 130 прервано по Ctrl+C (watch
завершается с 0, program — как сказано в её справке).
Об ошибках сообщайте на rc-configurator@example.org.
</source>
        <translation>Usage: %1 COMMAND [ARGUMENTS]
Reads, writes and compares a twelve-output remote-control receiver over a serial line
(9600 bit/s, 8N1), without a window. It speaks Russian, or English when the interface
language is English, in the window&apos;s words.
Commands:
%2  COMMAND --help              show the help of a command
  --help                      show this text and exit
  --version                   show the version and exit
Commands that open a port (all but ports and sheet) also take:
  --trace                     write the line&apos;s trace to standard error: each
                              frame sent and each piece received, with the
                              milliseconds since the port opened, the direction
                              and the bytes in hex, one a line
  --trace-file TRACE          append the same lines to the file TRACE
ports, read, compare, write --verify and program also take:
  --json                      print JSON on standard output, one object a line (see
                              the manual page); failures stay one line on standard error
PORT is a name that &apos;ports&apos; lists (ttyUSB0, COM3) or a device path; FILE is a table file as
the window saves it.
Exit status: 0 done (and equal), 1 compared and different, 2 bad arguments or bad file,
3 port failure, 4 no answer from the receiver in time, 5 file or standard output not written,
130 interrupted by Ctrl+C (watch ends with 0; program as its help says).
Report bugs to rc-configurator@example.org.
</translation>
    </message>
    <message>
        <source>Лист %1 — это сам файл таблицы</source>
        <translation>The sheet %1 is the table file itself</translation>
    </message>
    <message>
        <source>Лист настроек сохранён в файл %1</source>
        <translation>Settings sheet saved to file %1</translation>
    </message>
    <message>
        <source>Лист настроек сохранён в файл %1, но %2</source>
        <translation>Settings sheet saved to file %1, but %2</translation>
    </message>
    <message>
        <source>program ФАЙЛ [--port ПОРТ]... [--all-present] [--log ЖУРНАЛ.csv] [--backup-dir ПАПКА]</source>
        <translation>program FILE [--port PORT]... [--all-present] [--log LOG.csv] [--backup-dir DIR]</translation>
    </message>
    <message>
        <source>Цикл стенда: проверяет файл таблицы ФАЙЛ один раз, затем на каждой станции (порту) ждёт,
когда появится порт приёмника, записывает ФАЙЛ и сверяет его, как &apos;write --verify&apos;,
выводит одну строку (время, порт, серийный номер адаптера, где он известен, итог) и
ждёт, пока порт исчезнет. Станции работают одновременно и друг друга не ждут: станция —
каждый ПОРТ из --port, а без него каждый USB-порт, которого не было при запуске цикла.
О неудаче говорят звонок и заглавные буквы, и такой приёмник никогда не считается
готовым. Чего программа ждёт, она пишет на стандартный вывод ошибок, в начале и после
каждого приёмника.
  --port ПОРТ        порт, к которому подключают приёмники; ключ можно повторить, по
                     разу для каждой станции
  --all-present      без --port: также USB-порты, которые уже есть при запуске (каждый
                     один раз, затем как новые)
  --log ЖУРНАЛ.csv   также дописывать каждую строку в ЖУРНАЛ.csv (time,port,serial,
                     result) до того, как она выведена; ЖУРНАЛ.csv не может быть
                     самим ФАЙЛОМ. ЖУРНАЛ.csv, в котором уже есть строки, должен
                     начинаться с того заголовка, что записал бы этот запуск
  --backup-dir ПАПКА сначала считать каждый приёмник и сохранить то, что он хранит,
                     в ПАПКУ как ГГГГММДДTЧЧММССZ-СЕРИЙНЫЙ.rctable (время по UTC;
                     порт, если адаптер не называет серийного номера; при
                     совпадении имён добавляется -2, -3 ...); приёмник, чью таблицу
                     не сохранить, не записывается. В журнале появляется столбец
                     backup, имя этого файла
Первое Ctrl+C завершает цикл, когда закончены приёмники, которые сейчас
программируются, второе сразу, и эти приёмники не готовы. Последняя строка считает
готовые и неготовые приёмники, а перед ней, когда станций больше одной, — по строке
на станцию. Код выхода: 0 все приёмники готовы, 1 какой-то не готов, 2 неверные
аргументы, плохой файл или журнал с другим заголовком, 3 список портов не прочитать,
5 журнал, ПАПКА или стандартный вывод не записан (цикл тогда завершается, как после
одного Ctrl+C).
</source>
        <translation>The bench loop: checks the table file FILE once, then on each station (a port) waits for
the receiver&apos;s port to appear, writes FILE and verifies it as &apos;write --verify&apos; does,
prints one line (time, port, the adapter&apos;s serial number where known, result) and waits
for the port to go away. The stations work at the same time and never wait for each other:
a station is each PORT of --port, or without it each USB port that was not there when the
loop started. A unit that failed is told with a bell and in capitals, and never counted as
done. What it waits for is said on standard error, at the start and after each unit.
  --port PORT        the port the receivers are plugged into; given again for each
                     further station
  --all-present      without --port: also the USB ports there at the start (each once,
                     then as new ones)
  --log LOG.csv      also append each line to LOG.csv (time,port,serial,result), before
                     it is printed; LOG.csv may not be FILE itself. A LOG.csv that holds
                     lines already must begin with the header this run would write
  --backup-dir DIR   first read each unit and save what it holds in the folder DIR, as
                     YYYYMMDDTHHMMSSZ-SERIAL.rctable (the time in UTC; the port where the
                     adapter tells no serial number; -2, -3 ... added on a clash); a unit
                     whose table cannot be saved is not written. The log gains a column
                     backup, the file&apos;s name
The first Ctrl+C ends the loop once the units being programmed have finished, a second one
at once, those units not done. A last line counts the units done and not done, after a
line for each station when there is more than one. Exit status: 0 every unit done, 1 a
unit not done, 2 bad arguments, bad file or a log with another header, 3 the port list
cannot be read, 5 the log, DIR or standard output cannot be written (the loop then ends as
after one Ctrl+C).
</translation>
    </message>
    <message>
        <source>ключ &apos;--all-present&apos; относится к USB-портам, а не к названным в &apos;--port&apos;</source>
        <translation>option &apos;--all-present&apos; is for USB ports, not for those named with &apos;--port&apos;</translation>
    </message>
    <message>
        <source>порт &apos;%1&apos; назван в &apos;--port&apos; дважды</source>
        <translation>port &apos;%1&apos; named twice with &apos;--port&apos;</translation>
    </message>
    <message>
        <source>%1 — готово: %2, не готово: %3</source>
        <translation>%1 — done: %2, not done: %3</translation>
    </message>
</context>
<context>
    <name>ErrorGuard</name>
    <message>
        <source>Непредвиденная ошибка программы</source>
        <translation>Unexpected program error</translation>
    </message>
</context>
<context>
    <name>FileKinds</name>
    <message>
        <source>устройство</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>именованный канал</source>
        <translation>a named pipe</translation>
    </message>
    <message>
        <source>сокет</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>ссылка другого пользователя в общей папке</source>
        <translation>another user&apos;s link in a shared folder</translation>
    </message>
    <message>
        <source>особый файл</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>ссылка</source>
        <translation>a link</translation>
    </message>
    <message>
        <source>файл, подменённый во время открытия</source>
        <translation>a file swapped while it was being opened</translation>
    </message>
</context>
<context>
    <name>FileSafety</name>
    <message>
        <source>%1 — %2, а не обычный файл</source>
        <translation>%1 is %2, not a plain file</translation>
    </message>
    <message>
        <source>владелец и группа файла теперь %1:%2, были %3:%4</source>
        <translation>the file&apos;s owner and group are now %1:%2, were %3:%4</translation>
    </message>
    <message>
        <source>%1 защищён от записи</source>
        <translation>%1 is write-protected</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Конфигуратор ДУ</source>
        <translation>RC Configurator</translation>
    </message>
    <message>
        <source>Подробнее</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Включение</source>
        <translation>Switch on</translation>
    </message>
    <message>
        <source>Выключение</source>
        <translation>Switch off</translation>
    </message>
    <message>
        <source>Переключение</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>Строка %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Таблица не загружена из файла %1:
%2</source>
        <translation>The table was not loaded from file %1:
%2</translation>
    </message>
    <message>
        <source>Таблица не сохранена в файл %1:
%2</source>
        <translation>The table was not saved to file %1:
%2</translation>
    </message>
    <message>
        <source>Строка %1 (выход %2): %3</source>
        <translation>Line %1 (output %2): %3</translation>
    </message>
    <message>
        <source>Лист настроек не сохранён в файл %1:
%2</source>
        <translation>The settings sheet was not saved to file %1:
%2</translation>
    </message>
</context>
<context>
    <name>OpenDiagnosis</name>
    <message>
        <source>Список портов прочитать не удалось.</source>
        <translation>The port list could not be read.</translation>
    </message>
    <message>
        <source>Других портов сейчас нет.</source>
        <translation>There are no other ports now.</translation>
    </message>
    <message>
        <source>Есть порты: %1.</source>
        <translation>Ports there are: %1.</translation>
    </message>
    <message>
        <source>Порта %1 нет: адаптер отключён или для него не установлен драйвер.
%2</source>
        <translation>There is no port %1: the adapter is unplugged or its driver is not installed.
%2</translation>
    </message>
    <message>
        <source>Порта %1 нет; есть %2</source>
        <translation>No port %1; there are %2</translation>
    </message>
    <message>
        <source>Порта %1 нет — адаптер отключён?</source>
        <translation>No port %1 — adapter unplugged?</translation>
    </message>
    <message>
        <source>Порт %1 уже открыт другой программой: терминалом, программой прошивки или другой копией этого конфигуратора.
Закройте её и откройте порт снова.</source>
        <translation>Port %1 is already open in another program: a terminal, a firmware tool or another copy of this configurator.
Close it and open the port again.</translation>
    </message>
    <message>
        <source>Порт %1 занят — закройте другую программу</source>
        <translation>Port %1 busy — close the other program</translation>
    </message>
    <message>
        <source>Файл %1 принадлежит группе %2 (права %3).</source>
        <translation>File %1 belongs to group %2 (rights %3).</translation>
    </message>
    <message>
        <source>Группе %1 чтение и запись этого файла не разрешены: вступление в неё не поможет.</source>
        <translation>Group %1 may not read and write this file: joining it will not help.</translation>
    </message>
    <message>
        <source>Нет прав на %1 — файл закрыт и для группы %2</source>
        <translation>No rights to %1 — the file is closed to group %2 too</translation>
    </message>
    <message>
        <source>Этот сеанс уже в группе %1, и всё же доступ запрещён.</source>
        <translation>This session is in group %1 already, and access is still refused.</translation>
    </message>
    <message>
        <source>Пользователь %1 уже записан в группу %2, но этот сеанс начат раньше и её не получил: войдите в систему заново.</source>
        <translation>User %1 is listed in group %2, but this session began earlier and does not have it: log out and in again.</translation>
    </message>
    <message>
        <source>Нет прав на %1 — войдите в систему заново</source>
        <translation>No rights to %1 — log out and in again</translation>
    </message>
    <message>
        <source>Пользователь %1 не входит в группу %2. Добавьте его и войдите в систему заново:</source>
        <translation>User %1 is not in group %2. Add the user, then log out and in again:</translation>
    </message>
    <message>
        <source>Нет прав на %1 — %2</source>
        <translation>No rights to %1 — %2</translation>
    </message>
    <message>
        <source>Какая программа держит порт, не видно: чужие открытые файлы видны только root.
Закройте другие программы, работающие с последовательными портами (терминалы, программы прошивки, другую копию этого конфигуратора), и откройте порт снова.</source>
        <translation>Which program holds the port cannot be seen: only root sees the open files of others.
Close the other programs that use serial ports (terminals, firmware tools, another copy of this configurator) and open the port again.</translation>
    </message>
    <message>
        <source>Порт %1 занят — закройте другие программы с портами</source>
        <translation>Port %1 busy — close other programs that use ports</translation>
    </message>
    <message>
        <source>Файл блокировки %1 остался от программы, которой уже нет (pid %2). Удалите его:
sudo rm %1</source>
        <translation>Lock file %1 was left by a program that is gone (pid %2). Remove it:
sudo rm %1</translation>
    </message>
    <message>
        <source>Порт %1 заперт старым файлом блокировки</source>
        <translation>Port %1 locked by a stale lock file</translation>
    </message>
    <message>
        <source>Порт держит %1: он проверяет каждый новый порт, не модем ли за ним, около десяти секунд после подключения. Подождите и откройте порт снова.
Если модемов нет, его можно остановить:
sudo systemctl disable --now ModemManager</source>
        <translation>The port is held by %1: it probes every new port for a modem for about ten seconds after it is plugged in. Wait and open the port again.
If there are no modems, it can be stopped:
sudo systemctl disable --now ModemManager</translation>
    </message>
    <message>
        <source>Порт %1 занят ModemManager — подождите десять секунд</source>
        <translation>Port %1 held by ModemManager — wait ten seconds</translation>
    </message>
    <message>
        <source>Порт держит %1, служба дисплеев Брайля: она приняла адаптер за дисплей.
Если дисплея Брайля нет, удалите её:
sudo apt remove brltty</source>
        <translation>The port is held by %1, the braille display service: it took the adapter for a display.
If there is no braille display, remove it:
sudo apt remove brltty</translation>
    </message>
    <message>
        <source>Порт %1 занят brltty — удалите её, если нет дисплея Брайля</source>
        <translation>Port %1 held by brltty — remove it if there is no braille display</translation>
    </message>
    <message>
        <source>Порт держит программа %1. Закройте её и откройте порт снова.</source>
        <translation>The port is held by the program %1. Close it and open the port again.</translation>
    </message>
    <message>
        <source>Порт %1 занят программой %2</source>
        <translation>Port %1 held by %2</translation>
    </message>
    <message>
        <source>Адаптер %1:%2 появился как %3 и пропал через %4 с. Так бывает, когда его забирает brltty, служба дисплеев Брайля: её правило udev %5 подходит к этому адаптеру.
Если дисплея Брайля нет, удалите brltty:
sudo apt remove brltty
или отключите это правило:
sudo ln -s /dev/null /etc/udev/rules.d/%6</source>
        <translation>Adapter %1:%2 appeared as %3 and was gone after %4 s. This happens when brltty, the braille display service, takes it: its udev rule %5 matches this adapter.
If there is no braille display, remove brltty:
sudo apt remove brltty
or mask that rule:
sudo ln -s /dev/null /etc/udev/rules.d/%6</translation>
    </message>
    <message>
        <source>%1 пропал сразу после подключения — его забирает brltty</source>
        <translation>%1 vanished right after plugging in — brltty takes it</translation>
    </message>
    <message>
        <source>Файла устройства %1 нет: проверьте путь.
%2</source>
        <translation>There is no device file %1: check the path.
%2</translation>
    </message>
    <message>
        <source>Файла устройства %1 нет</source>
        <translation>No device file %1</translation>
    </message>
    <message>
        <source>Файл блокировки %1 — не обычный файл: его подложил кто-то другой, и порт через него не открыть. Удалите его:
sudo rm %1</source>
        <translation>Lock file %1 is no plain file: someone else planted it, and the port cannot be opened through it. Remove it:
sudo rm %1</translation>
    </message>
    <message>
        <source>Порт %1 заперт подложенным файлом блокировки %2</source>
        <translation>Port %1 locked by a planted lock file %2</translation>
    </message>
    <message>
        <source>папка</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>обычный файл</source>
        <translation>a plain file</translation>
    </message>
    <message>
        <source>блочное устройство (диск)</source>
        <translation>a block device (a disk)</translation>
    </message>
    <message>
        <source>устройство другого рода (%1)</source>
        <translation>a device of another kind (%1)</translation>
    </message>
    <message>
        <source>%1 — %2, а не последовательный порт. Выберите порт из списка или укажите файл устройства порта, например /dev/ttyUSB0.</source>
        <translation>%1 is %2, not a serial port. Choose a port from the list, or give the device file of the port, such as /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>%1 — не последовательный порт</source>
        <translation>%1 is no serial port</translation>
    </message>
</context>
<context>
    <name>PortInfo</name>
    <message>
        <source>встроенный порт</source>
        <translation>built-in port</translation>
    </message>
    <message>
        <source>драйвер %1</source>
        <translation>driver %1</translation>
    </message>
</context>
<context>
    <name>RowMarks</name>
    <message>
        <source>%1 (вне списка)</source>
        <comment>a received byte that names no item</comment>
        <translation>%1 (not in the list)</translation>
    </message>
    <message>
        <source>В приёмнике: %1; код в окне записать нельзя</source>
        <translation>In the receiver: %1; the code in the window cannot be written</translation>
    </message>
    <message>
        <source>В приёмнике: %1</source>
        <translation>In the receiver: %1</translation>
    </message>
    <message>
        <source>не выбрано (%1)</source>
        <comment>a received byte written when nothing is selected</comment>
        <translation>nothing selected (%1)</translation>
    </message>
    <message>
        <source>Не выбрано: будет записано как FF — выход не действует</source>
        <translation>Nothing selected: will be written as FF — the output does nothing</translation>
    </message>
    <message>
        <source>Не выбрано: будет записано как 00 — время вне списка 1–16</source>
        <translation>Nothing selected: will be written as 00 — a time outside 1–16</translation>
    </message>
    <message>
        <source>F7 — взять из приёмника</source>
        <translation>F7: take from the receiver</translation>
    </message>
    <message>
        <source>Ошибочный код: поле пусто, а нужно 8 знаков, последние четыре — шестнадцатеричные цифры</source>
        <translation>Bad code: the field is empty; a code has 8 characters, the last four hexadecimal digits</translation>
    </message>
    <message>
        <source>Ошибочный код: знаков %1, а нужно 8, последние четыре — шестнадцатеричные цифры</source>
        <translation>Bad code: %1 characters; a code has 8, the last four hexadecimal digits</translation>
    </message>
    <message>
        <source>Ошибочный код: последние четыре знака должны быть шестнадцатеричными цифрами (0–9, A–F)</source>
        <translation>Bad code: the last four characters must be hexadecimal digits (0–9, A–F)</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>не выбрано</source>
        <translation>not selected</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Код кнопки</source>
        <translation>Button code</translation>
    </message>
    <message>
        <source>Действие</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>ошибочный код</source>
        <translation>bad code</translation>
    </message>
    <message>
        <source>Лист настроек приёмника ДУ</source>
        <translation>Remote-control receiver settings sheet</translation>
    </message>
    <message>
        <source>Дата: %1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>Порт: %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>Ошибочный код запись не отправит: нужно 8 знаков без пробелов, последние четыре — шестнадцатеричные цифры</source>
        <translation>A bad code is not sent by the write: it needs 8 characters without blanks, the last four hexadecimal digits</translation>
    </message>
    <message>
        <source>Объект, примечания</source>
        <translation>Site, notes</translation>
    </message>
    <message>
        <source>шрифты листа не загрузились (нужна графическая часть Qt со шрифтами)</source>
        <translation>the sheet&apos;s fonts did not load (Qt&apos;s graphical part with fonts is needed)</translation>
    </message>
    <message>
        <source>лист не удалось нарисовать</source>
        <translation>the sheet could not be drawn</translation>
    </message>
    <message>
        <source>лист-настроек-%1.pdf</source>
        <translation>settings-sheet-%1.pdf</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>Конфигуратор ДУ</source>
        <translation>RC Configurator</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>Порт закрыт: выберите порт и откройте его</source>
        <translation>Port closed: choose a port and open it</translation>
    </message>
    <message>
        <source>Порт %1 открыт</source>
        <translation>Port %1 open</translation>
    </message>
    <message>
        <source>Порт %1 закрыт</source>
        <translation>Port %1 closed</translation>
    </message>
    <message>
        <source>Порт не открыт: в приёмник ничего не отправлено</source>
        <translation>Port not open: nothing sent to the receiver</translation>
    </message>
    <message>
        <source>Список портов не обновлён: %1</source>
        <translation>Port list not refreshed: %1</translation>
    </message>
    <message>
        <source>Запрос настроек отправлен, ждём ответа приёмника</source>
        <translation>Settings request sent, waiting for the receiver</translation>
    </message>
    <message>
        <source>Приёмник не ответил на запрос настроек</source>
        <translation>The receiver did not answer the settings request</translation>
    </message>
    <message>
        <source>Настройки считаны из приёмника (с опозданием)</source>
        <translation>Settings read from the receiver (late)</translation>
    </message>
    <message>
        <source>Настройки считаны из приёмника</source>
        <translation>Settings read from the receiver</translation>
    </message>
    <message>
        <source>Ошибочный код кнопки в выходе %1: ничего не записано</source>
        <translation>Bad button code in output %1: nothing written</translation>
    </message>
    <message>
        <source>Запись отменена: ничего не отправлено</source>
        <translation>Write cancelled: nothing sent</translation>
    </message>
    <message>
        <source>Настройки отправлены в приёмник (%1 байт)</source>
        <translation>Settings sent to the receiver (%1 bytes)</translation>
    </message>
    <message>
        <source>Код %1 принят в выход %2</source>
        <translation>Code %1 received into output %2</translation>
    </message>
    <message>
        <source>Код %1 принят, но поле кода не выбрано</source>
        <translation>Code %1 received, but no code field is selected</translation>
    </message>
    <message>
        <source>Таблица сохранена в файл %1</source>
        <translation>Table saved to file %1</translation>
    </message>
    <message>
        <source>Таблица не сохранена: %1</source>
        <translation>Table not saved: %1</translation>
    </message>
    <message>
        <source>Таблица загружена из %1 (в приёмник не записана)</source>
        <translation>Table loaded from %1 (not written to the receiver)</translation>
    </message>
    <message>
        <source>Файл %1 не загружен: ошибка в строке %2</source>
        <translation>File %1 not loaded: error in line %2</translation>
    </message>
    <message>
        <source>Таблица не загружена: %1</source>
        <translation>Table not loaded: %1</translation>
    </message>
    <message>
        <source>Сбой: %1</source>
        <translation>Failure: %1</translation>
    </message>
    <message>
        <source>Подключён %1</source>
        <translation>Connected %1</translation>
    </message>
    <message>
        <source>Подключён %1 — %2</source>
        <translation>Connected %1 — %2</translation>
    </message>
    <message>
        <source>Отключён %1</source>
        <translation>Disconnected %1</translation>
    </message>
    <message>
        <source>Сверка прервана: запрос настроек отправлен, ждём ответа</source>
        <translation>Comparison dropped: settings request sent, waiting for the answer</translation>
    </message>
    <message>
        <source>Приёмник не ответил на запрос сверки</source>
        <translation>The receiver did not answer the comparison request</translation>
    </message>
    <message>
        <source>Запрос сверки отправлен, ждём ответа приёмника</source>
        <translation>Comparison request sent, waiting for the receiver</translation>
    </message>
    <message>
        <source>Сверка не начата: приёмник ещё не ответил на прошлый запрос</source>
        <translation>Not compared: the receiver has not answered the last request yet</translation>
    </message>
    <message>
        <source>Приёмник хранит то же, что в окне</source>
        <translation>The receiver holds what the window shows</translation>
    </message>
    <message>
        <source>Отличается выход %1</source>
        <translation>Output %1 differs</translation>
    </message>
    <message>
        <source>Отличаются выходы %1</source>
        <translation>Outputs %1 differ</translation>
    </message>
    <message>
        <source>%1 (с опозданием)</source>
        <translation>%1 (late)</translation>
    </message>
    <message>
        <source>Выход %1: действие не выбрано, будет записано как FF</source>
        <translation>Output %1: no action selected, will be written as FF</translation>
    </message>
    <message>
        <source>Выход %1: время не выбрано, будет записано как 00</source>
        <translation>Output %1: no time selected, will be written as 00</translation>
    </message>
    <message>
        <source>Таблица сохранена в файл %1, но %2</source>
        <translation>Table saved to file %1, but %2</translation>
    </message>
    <message>
        <source>Журнал обмена сохранён в файл %1 (строк: %2)</source>
        <translation>Trace saved to file %1 (%2 lines)</translation>
    </message>
    <message>
        <source>Отменено: %1</source>
        <translation>Undone: %1</translation>
    </message>
    <message>
        <source>Повторено: %1</source>
        <translation>Redone: %1</translation>
    </message>
    <message>
        <source>Журнал обмена не сохранён: %1</source>
        <translation>Trace not saved: %1</translation>
    </message>
    <message>
        <source>Лист настроек сохранён в файл %1</source>
        <translation>Settings sheet saved to file %1</translation>
    </message>
    <message>
        <source>Лист настроек сохранён в файл %1, но %2</source>
        <translation>Settings sheet saved to file %1, but %2</translation>
    </message>
    <message>
        <source>Лист настроек не сохранён: %1</source>
        <translation>Settings sheet not saved: %1</translation>
    </message>
    <message>
        <source>Считано с опозданием; прежние строки не сохранены — Ctrl+Z вернёт их</source>
        <translation>Read late; the old rows were not kept: Ctrl+Z brings them back</translation>
    </message>
    <message>
        <source>Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их</source>
        <translation>Settings read; the old rows were not kept: Ctrl+Z brings them back</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>такой папки нет</source>
        <translation>no such folder</translation>
    </message>
    <message>
        <source>это не папка</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>такого файла или папки нет</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>нет прав</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>диск только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>ссылки в пути идут по кругу</source>
        <translation>the links in the path go round in a circle</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
</context>
<context>
    <name>TBComPort</name>
    <message>
        <source>Ошибка обращения к системному реестру</source>
        <translation>Cannot read the system registry</translation>
    </message>
    <message>
        <source>Ошибка записи в порт</source>
        <translation>Cannot write to the port</translation>
    </message>
    <message>
        <source>Ошибка чтения из порта</source>
        <translation>Cannot read from the port</translation>
    </message>
    <message>
        <source>Нельзя менять свойство, пока порт открыт</source>
        <translation>A property cannot change while the port is open</translation>
    </message>
    <message>
        <source>Связь с портом потеряна</source>
        <translation>Connection to the port lost</translation>
    </message>
    <message>
        <source>Попытка открыть несуществующий COM-порт</source>
        <translation>Attempt to open a COM port that does not exist</translation>
    </message>
    <message>
        <source>Порт занят другой программой</source>
        <translation>The port is in use by another program</translation>
    </message>
    <message>
        <source>Нет прав доступа к порту (пользователь должен входить в группу dialout)</source>
        <translation>No permission to use the port (the user must be in the dialout group)</translation>
    </message>
    <message>
        <source>Ошибка функции SetupComm</source>
        <translation>The SetupComm function failed</translation>
    </message>
    <message>
        <source>Ошибка функции SetCommState</source>
        <translation>The SetCommState function failed</translation>
    </message>
    <message>
        <source>Ошибка функции SetCommTimeouts</source>
        <translation>The SetCommTimeouts function failed</translation>
    </message>
    <message>
        <source>Ошибка функции EscapeCommFunction</source>
        <translation>The EscapeCommFunction function failed</translation>
    </message>
    <message>
        <source>Ошибка функции PurgeComm</source>
        <translation>The PurgeComm function failed</translation>
    </message>
    <message>
        <source>Ошибка функции ClearCommError</source>
        <translation>The ClearCommError function failed</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Конфигуратор приёмника ДУ</source>
        <translation>Remote-control receiver configurator</translation>
    </message>
    <message>
        <source>Выбор порта</source>
        <translation>Port selection</translation>
    </message>
    <message>
        <source>Последовательный порт, к которому подключён приёмник</source>
        <translation>The serial port the receiver is connected to</translation>
    </message>
    <message>
        <source>Открыть/Закрыть порт</source>
        <translation>Open/Close port</translation>
    </message>
    <message>
        <source>Открывает выбранный порт или закрывает открытый</source>
        <translation>Opens the chosen port or closes the open one</translation>
    </message>
    <message>
        <source>Считать настройки из приёмника</source>
        <translation>Read settings from the receiver</translation>
    </message>
    <message>
        <source>Просит приёмник прислать настройки двенадцати выходов</source>
        <translation>Asks the receiver for the settings of its twelve outputs</translation>
    </message>
    <message>
        <source>Записать настройки в приёмник</source>
        <translation>Write settings to the receiver</translation>
    </message>
    <message>
        <source>Отправляет таблицу в приёмник после подтверждения</source>
        <translation>Sends the table to the receiver after a confirmation</translation>
    </message>
    <message>
        <source>От автора</source>
        <translation>About</translation>
    </message>
    <message>
        <source>О программе и её разработчиках</source>
        <translation>About the program and its developers</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Закрывает порт и программу</source>
        <translation>Closes the port and the program</translation>
    </message>
    <message>
        <source>Сохранить таблицу в файл</source>
        <translation>Save the table to a file</translation>
    </message>
    <message>
        <source>Загрузить таблицу из файла</source>
        <translation>Load the table from a file</translation>
    </message>
    <message>
        <source>Код кнопки</source>
        <translation>Button code</translation>
    </message>
    <message>
        <source>Действие</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Восемь знаков, последние четыре — шестнадцатеричные цифры. Код, присланный приёмником, попадает в поле с фокусом</source>
        <translation>Eight characters, the last four hexadecimal digits. A code sent by the receiver goes into the focused field</translation>
    </message>
    <message>
        <source>Что кнопка пульта делает с выходом</source>
        <translation>What the remote-control button does to the output</translation>
    </message>
    <message>
        <source>Время от 1 до 16</source>
        <translation>Time from 1 to 16</translation>
    </message>
    <message>
        <source>Откройте порт для приёма данных</source>
        <translation>Open the port to receive data</translation>
    </message>
    <message>
        <source>Приём данных в конфигуратор</source>
        <translation>Receiving data into the configurator</translation>
    </message>
    <message>
        <source>Отправка данных в контроллер</source>
        <translation>Sending data to the controller</translation>
    </message>
    <message>
        <source>Откройте порт для отправки данных</source>
        <translation>Open the port to send data</translation>
    </message>
    <message>
        <source>Отсутствуют или ошибочные данные для отправки</source>
        <translation>Data to send is missing or wrong</translation>
    </message>
    <message>
        <source>Обновить настройки в контроллере?</source>
        <translation>Update the settings in the controller?</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Выход %1</source>
        <comment>row label, 80 px</comment>
        <translation>Out %1</translation>
    </message>
    <message>
        <source>Выход %1</source>
        <comment>spoken row name</comment>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>Январь</source>
        <translation>January</translation>
    </message>
    <message>
        <source>Февраль</source>
        <translation>February</translation>
    </message>
    <message>
        <source>Март</source>
        <translation>March</translation>
    </message>
    <message>
        <source>Апрель</source>
        <translation>April</translation>
    </message>
    <message>
        <source>Май</source>
        <translation>May</translation>
    </message>
    <message>
        <source>Июнь</source>
        <translation>June</translation>
    </message>
    <message>
        <source>Июль</source>
        <translation>July</translation>
    </message>
    <message>
        <source>Август</source>
        <translation>August</translation>
    </message>
    <message>
        <source>Сентябрь</source>
        <translation>September</translation>
    </message>
    <message>
        <source>Октябрь</source>
        <translation>October</translation>
    </message>
    <message>
        <source>Ноябрь</source>
        <translation>November</translation>
    </message>
    <message>
        <source>Декабрь</source>
        <translation>December</translation>
    </message>
    <message>
        <source>Программа распространяется на условиях GNU GPL версии 3
или более поздней, «как есть», без каких-либо гарантий.
Разработчики не несут ответственности за вред от её использования.
При передаче программы указание её авторов обязательно.
Разработчики rc-configurator
rc-configurator@example.org
%1 %2, Россия</source>
        <translation>The program is distributed under the GNU GPL version 3
or later, “as is”, without any warranty.
The developers bear no responsibility for any harm from its use.
When passing the program on, naming its authors is required.
The rc-configurator developers
rc-configurator@example.org
%1 %2, Russia</translation>
    </message>
    <message>
        <source>Сверить с приёмником</source>
        <translation>Compare with the receiver</translation>
    </message>
    <message>
        <source>Считывает настройки приёмника и сравнивает их с таблицей, не меняя её</source>
        <translation>Reads the receiver&apos;s settings and compares them with the table, which stays as it is</translation>
    </message>
    <message>
        <source>Файл таблицы</source>
        <translation>Table file</translation>
    </message>
    <message>
        <source>Меню: сохранить таблицу в файл или загрузить её из файла</source>
        <translation>Menu: save the table to a file or load it from a file</translation>
    </message>
    <message>
        <source>Таблица изменена и не записана ни в приёмник, ни в файл. Выйти без записи?</source>
        <translation>The table has changed and is written neither to the receiver nor to a file. Exit without writing?</translation>
    </message>
    <message>
        <source>Конфигуратор ДУ</source>
        <translation>RC Configurator</translation>
    </message>
    <message>
        <source>Сохранить журнал обмена…</source>
        <translation>Save the line&apos;s trace…</translation>
    </message>
    <message>
        <source>Сохранить лист настроек (PDF)…</source>
        <translation>Save the settings sheet (PDF)…</translation>
    </message>
</context>
<context>
    <name>TableFileCommands</name>
    <message>
        <source>Сохранение таблицы</source>
        <translation>Saving the table</translation>
    </message>
    <message>
        <source>ошибочный код кнопки в выходе %1</source>
        <translation>bad button code in output %1</translation>
    </message>
    <message>
        <source>Код кнопки выхода %1 нельзя сохранить: нужно 8 знаков без пробелов, последние четыре — шестнадцатеричные цифры</source>
        <translation>The button code of output %1 cannot be saved: it needs 8 characters without blanks, the last four hexadecimal digits</translation>
    </message>
    <message>
        <source>Загрузка таблицы</source>
        <translation>Loading a table</translation>
    </message>
    <message>
        <source>журнал-обмена-%1.txt</source>
        <translation>trace-%1.txt</translation>
    </message>
    <message>
        <source>Журнал обмена не сохранён в файл %1:
%2</source>
        <translation>The trace was not saved to file %1:
%2</translation>
    </message>
    <message>
        <source>Сохранение журнала обмена</source>
        <translation>Saving the trace</translation>
    </message>
    <message>
        <source>Сохранение листа настроек</source>
        <translation>Saving the settings sheet</translation>
    </message>
</context>
<context>
    <name>TableFiles</name>
    <message>
        <source>Сохранить таблицу в файл</source>
        <translation>Save the table to a file</translation>
    </message>
    <message>
        <source>Загрузить таблицу из файла</source>
        <translation>Load the table from a file</translation>
    </message>
    <message>
        <source>Таблицы ДУ (*.rctable)</source>
        <translation>RC tables (*.rctable)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>%1 — это папка</source>
        <translation>%1 is a folder</translation>
    </message>
    <message>
        <source>не удалось создать файл в папке %1 (%2)</source>
        <translation>cannot create a file in folder %1 (%2)</translation>
    </message>
    <message>
        <source>не удалось записать файл (%1)</source>
        <translation>cannot write the file (%1)</translation>
    </message>
    <message>
        <source>записано только %1 байт из %2 (нет места на диске?)</source>
        <translation>only %1 of %2 bytes written (disk full?)</translation>
    </message>
    <message>
        <source>не удалось открыть файл (%1)</source>
        <translation>cannot open the file (%1)</translation>
    </message>
    <message>
        <source>это не файл таблицы: он больше %1 КиБ</source>
        <translation>this is not a table file: it is larger than %1 KiB</translation>
    </message>
    <message>
        <source>не удалось прочитать файл (%1)</source>
        <translation>cannot read the file (%1)</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>это не текст в кодировке UTF-8</source>
        <translation>this is not UTF-8 text</translation>
    </message>
    <message>
        <source>ожидался заголовок «%1»</source>
        <translation>expected the header “%1”</translation>
    </message>
    <message>
        <source>нет строки выхода %1</source>
        <translation>the line of output %1 is missing</translation>
    </message>
    <message>
        <source>нужно четыре поля: номер выхода, код, действие, время</source>
        <translation>four fields needed: output number, code, action, time</translation>
    </message>
    <message>
        <source>ожидался номер выхода %1</source>
        <translation>expected output number %1</translation>
    </message>
    <message>
        <source>ошибочный код кнопки «%1»</source>
        <translation>bad button code “%1”</translation>
    </message>
    <message>
        <source>неизвестное действие «%1»</source>
        <translation>unknown action “%1”</translation>
    </message>
    <message>
        <source>время должно быть от 1 до 16, а не «%1»</source>
        <translation>the time must be 1 to 16, not “%1”</translation>
    </message>
    <message>
        <source>лишняя строка после выхода 12</source>
        <translation>extra line after output 12</translation>
    </message>
    <message>
        <source>Сохранить журнал обмена</source>
        <translation>Save the line&apos;s trace</translation>
    </message>
    <message>
        <source>Журналы обмена (*.txt)</source>
        <translation>Traces (*.txt)</translation>
    </message>
    <message>
        <source>Сохранить лист настроек</source>
        <translation>Save the settings sheet</translation>
    </message>
    <message>
        <source>Листы настроек (*.pdf)</source>
        <translation>Settings sheets (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TableUndo</name>
    <message>
        <source>правка кода выхода %1</source>
        <translation>code of output %1 edited</translation>
    </message>
    <message>
        <source>выбор действия выхода %1</source>
        <translation>action of output %1 chosen</translation>
    </message>
    <message>
        <source>выбор времени выхода %1</source>
        <translation>time of output %1 chosen</translation>
    </message>
    <message>
        <source>Взять из приёмника: %1</source>
        <translation>Take from the receiver: %1</translation>
    </message>
    <message>
        <source>значение из приёмника в выходе %1</source>
        <translation>receiver’s value taken in output %1</translation>
    </message>
    <message>
        <source>считывание из приёмника</source>
        <translation>read from the receiver</translation>
    </message>
    <message>
        <source>загрузка таблицы из файла %1</source>
        <translation>table loaded from file %1</translation>
    </message>
    <message>
        <source>код с пульта в выходе %1</source>
        <translation>code from the remote in output %1</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Отменить: %1</source>
        <translation>Undo: %1</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Повторить: %1</source>
        <translation>Redo: %1</translation>
    </message>
</context>
<context>
    <name>Teller</name>
    <message>
        <source>Строка состояния</source>
        <translation>Status bar</translation>
    </message>
</context>
</TS>
